#include "TemplatePackDetailViewModel.h"

#include "Content/TemplateFailureText.h"
#include "Service/EventStore.h"

#include <algorithm>

TemplatePackDetailViewModel::TemplatePackDetailViewModel(QObject* parent)
    : QObject(parent),
      m_photoTemplates(new TemplateCardListModel(this)),
      m_portraitVideos(new PackAssetListModel(this)),
      m_landscapeVideos(new PackAssetListModel(this)),
      m_startImages(new PackAssetListModel(this)),
      m_captureButtons(new PackAssetListModel(this)),
      m_overlayVideos(new PackAssetListModel(this)),
      m_sheet(new UsePackSheetModel(this)) {
    connect(m_sheet, &UsePackSheetModel::closeRequested, this, [this] { setShowUsePackSheet(false); });
    connect(m_sheet, &UsePackSheetModel::applied, this, [this](const QString& id) {
        setShowUsePackSheet(false);
        Q_EMIT used(id);
    });
    connect(this, &TemplatePackDetailViewModel::packChanged, this, &TemplatePackDetailViewModel::contentStateChanged);
}

TemplatePackDetailViewModel::~TemplatePackDetailViewModel() = default;

QString TemplatePackDetailViewModel::rawValue(Tab tab) {
    switch (tab) {
    case Tab::photoTemplate: return QStringLiteral("Photo Template");
    case Tab::attractScreen: return QStringLiteral("Attract Screen");
    case Tab::startScreen: return QStringLiteral("Start Screen");
    case Tab::overlays: return QStringLiteral("Overlays");
    }
    return QString();
}

QString TemplatePackDetailViewModel::rawValue(PackOrientation orientation) {
    return orientation == PackOrientation::landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
}

QSizeF TemplatePackDetailViewModel::fitted(double aspect, const QSizeF& box) {
    if (!(aspect > 0) || box.isEmpty()) return {};
    if (aspect >= box.width() / box.height()) return {box.width(), box.width() / aspect};
    return {box.height() * aspect, box.height()};
}

EventStore* TemplatePackDetailViewModel::store() const { return m_store; }

void TemplatePackDetailViewModel::setStore(EventStore* store) {
    if (m_store == store) return;
    m_store = store;
    m_sheet->setStore(store);
    Q_EMIT storeChanged();
}

void TemplatePackDetailViewModel::setPackID(const QString& id) {
    if (m_packID == id) return;
    m_packID = id;
    // Another pack is another screen: its state starts afresh. A copy still
    // running keeps its guard and reports as before.
    ++m_loadGeneration;
    m_pack.reset();
    m_previewing.reset();
    m_photoTemplates->setTemplates({});
    for (PackAssetListModel* assets : {m_portraitVideos, m_landscapeVideos, m_startImages, m_captureButtons, m_overlayVideos})
        assets->setRows({});
    m_sheet->setPack(std::nullopt);
    setTab(Tab::photoTemplate);
    setActiveOrientation(PackOrientation::portrait);
    setShowUsePackSheet(false);
    setLoadError(QString());
    setIsLoading(true);
    Q_EMIT previewChanged();
    Q_EMIT packChanged();
    Q_EMIT packIDChanged();
}

void TemplatePackDetailViewModel::setIsLoading(const bool& value) {
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
    Q_EMIT contentStateChanged();
}

void TemplatePackDetailViewModel::setLoadError(const QString& value) {
    m_loadError = value;
    Q_EMIT loadErrorChanged();
    Q_EMIT contentStateChanged();
}

QString TemplatePackDetailViewModel::title() const { return m_pack ? m_pack->name : QStringLiteral("Pack"); }

QString TemplatePackDetailViewModel::categoryText() const {
    return m_pack ? m_pack->category.value_or(QString()) : QString();
}

TemplatePackDetailViewModel::ContentState TemplatePackDetailViewModel::contentState() const {
    if (m_isLoading) return ContentState::Loading;
    if (!m_loadError.isEmpty()) return ContentState::Failed;
    return m_pack ? ContentState::Loaded : ContentState::Nothing;
}

QStringList TemplatePackDetailViewModel::tabTitles() const {
    return {rawValue(Tab::photoTemplate), rawValue(Tab::attractScreen), rawValue(Tab::startScreen),
            rawValue(Tab::overlays)};
}

QVariant TemplatePackDetailViewModel::previewValue() const {
    return m_previewing ? QVariant::fromValue(*m_previewing) : QVariant();
}

double TemplatePackDetailViewModel::previewAspect() const {
    return m_previewing ? double(m_previewing->width) / double(std::max<qint64>(m_previewing->height, 1)) : 1.0;
}

void TemplatePackDetailViewModel::setPack(RemoteTemplatePackDetail pack) {
    QList<PackAssetListModel::Row> portrait;
    QList<PackAssetListModel::Row> landscape;
    for (const RemoteAttractVideoAsset& video : pack.attractScreenVideos) {
        // Compared exactly: "Portrait" is in neither section.
        if (video.orientation == QLatin1String("portrait")) portrait.append(PackAssetListModel::row(video));
        else if (video.orientation == QLatin1String("landscape")) landscape.append(PackAssetListModel::row(video));
    }
    QList<PackAssetListModel::Row> images;
    for (const RemoteStartImageAsset& image : pack.startScreenImages) images.append(PackAssetListModel::row(image));
    QList<PackAssetListModel::Row> buttons;
    for (const RemoteCaptureButtonAsset& button : pack.captureButtons) buttons.append(PackAssetListModel::row(button));
    QList<PackAssetListModel::Row> overlays;
    for (const RemoteOverlayVideoAsset& video : pack.overlayVideos) overlays.append(PackAssetListModel::row(video));
    m_portraitVideos->setRows(portrait);
    m_landscapeVideos->setRows(landscape);
    m_startImages->setRows(images);
    m_captureButtons->setRows(buttons);
    m_overlayVideos->setRows(overlays);
    m_photoTemplates->setTemplates(pack.templates);
    m_pack = std::move(pack);
    m_sheet->setPack(m_pack);
    Q_EMIT packChanged();
}

QCoro::Task<> TemplatePackDetailViewModel::load() {
    QPointer<TemplatePackDetailViewModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    const quint64 generation = ++m_loadGeneration;
    setIsLoading(true);
    setLoadError(QString());
    std::optional<RemoteTemplatePackDetail> pack;
    QString error;
    try {
        pack = co_await store->fetchTemplatePack(m_packID);
    } catch (...) {
        error = templateFailureText(std::current_exception());
    }
    if (!self || self->m_loadGeneration != generation) co_return;
    if (pack) {
        applyLoaded(std::move(*pack));
        co_return;
    }
    setLoadError(error);
    setIsLoading(false);
}

void TemplatePackDetailViewModel::applyLoaded(RemoteTemplatePackDetail pack) {
    const bool landscapeFirst = !pack.attractScreenVideos.isEmpty() &&
                                pack.attractScreenVideos.first().orientation == QLatin1String("landscape");
    setPack(std::move(pack));
    if (landscapeFirst) setActiveOrientation(PackOrientation::landscape);
    setIsLoading(false);
}

QCoro::Task<> TemplatePackDetailViewModel::use(RemoteTemplate templ) {
    if (!m_usingTemplateID.isEmpty()) co_return;   // one copy at a time
    QPointer<TemplatePackDetailViewModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    setUsingTemplateID(templ.id);
    const QString packID = m_packID;
    std::optional<RemoteTemplate> copy;
    QString error;
    try {
        copy = co_await store->usePackTemplate(packID, templ.id);
    } catch (...) {
        error = templateFailureText(std::current_exception());
    }
    if (!self) co_return;
    self->setUsingTemplateID(QString());
    if (!copy) {
        self->setLoadError(error);
        co_return;
    }
    Q_EMIT self->used(copy->id);
}

std::optional<RemoteTemplate> TemplatePackDetailViewModel::findTemplate(const QString& id) const {
    if (!m_pack) return std::nullopt;
    for (const RemoteTemplate& templ : m_pack->templates)
        if (templ.id == id) return templ;
    return std::nullopt;
}

QString TemplatePackDetailViewModel::useText(const QString& templateId, const QString& usingID) {
    return !usingID.isEmpty() && usingID == templateId ? QStringLiteral("Opening\u2026")
                                                                          : QStringLiteral("Use this design");
}

void TemplatePackDetailViewModel::useTemplate(const QString& templateId) {
    if (std::optional<RemoteTemplate> templ = findTemplate(templateId)) use(*templ);
}

void TemplatePackDetailViewModel::preview(const QString& templateId) {
    if (std::optional<RemoteTemplate> templ = findTemplate(templateId)) {
        m_previewing = templ;
        Q_EMIT previewChanged();
    }
}

void TemplatePackDetailViewModel::closePreview() {
    if (!m_previewing) return;
    m_previewing.reset();
    Q_EMIT previewChanged();
}

void TemplatePackDetailViewModel::usePreviewed() {
    if (!m_previewing || isCopying()) return;
    const RemoteTemplate templ = *m_previewing;
    closePreview();
    use(templ);
}

void TemplatePackDetailViewModel::openUsePackSheet() {
    if (!m_pack) return;
    setShowUsePackSheet(true);
    m_sheet->appeared();
}
