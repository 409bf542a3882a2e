#include "LibraryPickerSheetModel.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

QString sizeText(qint64 w, qint64 h) { return QString::number(w) + QChar(0x00D7) + QString::number(h); }

}  // namespace

LibraryPickerKindStyle LibraryPickerKindStyle::of(LibraryPickerKind kind) {
    LibraryPickerKindStyle s;
    const bool overlay = kind == LibraryPickerKind::overlay;
    s.headerTitle = overlay ? LibraryPickerSheetModel::tr("Choose an overlay") : LibraryPickerSheetModel::tr("Choose a template");
    s.headerSubtitle = overlay ? LibraryPickerSheetModel::tr("Your own overlays and the built-in library.")
                               : LibraryPickerSheetModel::tr("Your own templates and the built-in library.");
    s.searchPrompt = overlay ? LibraryPickerSheetModel::tr("Search overlays\u2026")
                             : LibraryPickerSheetModel::tr("Search templates\u2026");
    s.ownChip = overlay ? LibraryPickerSheetModel::tr("My overlays") : LibraryPickerSheetModel::tr("My templates");
    s.emptyText = overlay ? LibraryPickerSheetModel::tr("No overlays match.") : LibraryPickerSheetModel::tr("No templates match.");
    switch (kind) {
    case LibraryPickerKind::overlay: s.pickText = LibraryPickerSheetModel::tr("Select overlay"); break;
    case LibraryPickerKind::layout: s.pickText = LibraryPickerSheetModel::tr("Select layout"); break;
    case LibraryPickerKind::attract: s.pickText = LibraryPickerSheetModel::tr("Select"); break;
    }
    s.gridMinimum = overlay ? 200 : 150;
    s.previewHeight = overlay ? 140 : 176;
    s.previewFill = overlay ? QColor(Qt::white) : QColor(0xF5, 0xF5, 0xF5);
    s.extraLayer = kind == LibraryPickerKind::layout;
    s.thumbPadding = overlay ? 8 : 14;
    s.overPhoto = overlay;
    s.playButtonTop = overlay ? 98 : 134;
    s.variantListWidth = overlay ? 170 : 300;
    s.variantColumns = overlay ? 1 : 2;
    s.variantThumbHeight = overlay ? 80 : 104;
    s.variantThumbPadding = overlay ? 0 : 6;
    s.preselectsPreferred = overlay;
    return s;
}

LibraryPickerSheetModel::LibraryPickerSheetModel(Setup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_style(LibraryPickerKindStyle::of(m_setup.kind)),
      m_shown(new LibraryPickerShownModel(this)) {
    m_shown->setAnimated(m_setup.animated);
    m_shown->setOwn(m_setup.own);
    connect(m_shown, &QAbstractItemModel::rowsInserted, this, &LibraryPickerSheetModel::viewChanged);
    connect(m_shown, &QAbstractItemModel::rowsRemoved, this, &LibraryPickerSheetModel::viewChanged);
    connect(m_shown, &QAbstractItemModel::modelReset, this, &LibraryPickerSheetModel::viewChanged);
}

LibraryPickerSheetModel::~LibraryPickerSheetModel() = default;

QString LibraryPickerSheetModel::failureText() {
    return tr("Couldn't load the library. Check the connection and try again.");
}

QSizeF LibraryPickerSheetModel::sheetSize(QSizeF window) {
    return {std::max(0.0, std::min(880.0, window.width())), std::max(0.0, std::min(680.0, window.height()))};
}

int LibraryPickerSheetModel::columnsFor(double width) const {
    if (!std::isfinite(width) || width <= 0) return 1;
    return std::max(1, int(std::floor((width + 16) / (m_style.gridMinimum + 16))));
}

// ---- owner's values ----

void LibraryPickerSheetModel::setOwn(QList<LibraryPickerEntry> own) {
    m_setup.own = own;
    m_playing = -1;
    m_shown->setOwn(std::move(own));
    Q_EMIT viewChanged();
}

void LibraryPickerSheetModel::setAssignedIds(QSet<QString> ids) {
    m_setup.assignedIds = std::move(ids);
    Q_EMIT pickStateChanged();
}

void LibraryPickerSheetModel::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    Q_EMIT pickStateChanged();
}

void LibraryPickerSheetModel::setErrorText(std::optional<QString> text) {
    if (text == m_errorText) return;
    m_errorText = std::move(text);
    Q_EMIT pickStateChanged();
}

// ---- showing ----

void LibraryPickerSheetModel::appear() { appearAndLoad(); }

QCoro::Task<void> LibraryPickerSheetModel::appearAndLoad() {
    ++m_showing;
    m_shownNow = true;
    m_search.clear();
    m_category = QStringLiteral("all");
    m_detail.reset();
    m_variantIdx = 0;
    m_failed = false;
    m_categories.clear();
    setPlaying(-1);
    m_shown->setFilter(m_category, m_search);
    m_shown->setLibrary(std::nullopt);
    Q_EMIT viewChanged();
    Q_EMIT pickStateChanged();
    co_await load(m_showing);
}

void LibraryPickerSheetModel::disappear() {
    ++m_showing;
    m_shownNow = false;
    setPlaying(-1);
}

QCoro::Task<void> LibraryPickerSheetModel::load(quint64 showing) {
    QPointer<LibraryPickerSheetModel> self(this);
    // The loader is copied into this frame: it may go with the model.
    Loader loader = m_setup.loadLibrary;
    std::optional<LibraryPickerLibrary> loaded;
    if (loader) {
        try {
            LibraryPickerLibrary library = co_await loader();
            loaded = std::move(library);
        } catch (...) {
        }
    }
    if (!self || showing != m_showing) co_return;
    if (loaded) {
        m_categories = std::move(loaded->categories);
        m_shown->setLibrary(std::move(loaded->entries));
    } else {
        m_failed = true;
        m_shown->setLibrary(QList<LibraryPickerEntry>());
    }
    Q_EMIT viewChanged();
}

// ---- browsing ----

QString LibraryPickerSheetModel::headerTitle() const { return m_detail ? m_detail->title : m_style.headerTitle; }

void LibraryPickerSheetModel::setSearch(const QString& search) {
    if (search == m_search) return;
    m_search = search;
    refilter();
}

void LibraryPickerSheetModel::setCategory(const QString& category) {
    if (category == m_category) return;
    m_category = category;
    refilter();
}

void LibraryPickerSheetModel::refilter() {
    m_shown->setFilter(m_category, m_search);
    Q_EMIT viewChanged();
}

QVariantList LibraryPickerSheetModel::chips() const {
    const auto chip = [](const QString& value, const QString& text) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("text"), text}};
    };
    QVariantList list{chip(QStringLiteral("all"), tr("All")), chip(QStringLiteral("mine"), m_style.ownChip)};
    for (const QString& name : m_categories) list.append(chip(name, name));
    return list;
}

QString LibraryPickerSheetModel::messageText() const { return m_failed ? failureText() : m_style.emptyText; }

// ---- playback ----

void LibraryPickerSheetModel::setPlaying(qsizetype position) {
    if (position == m_playing) return;
    m_playing = position;
    m_shown->setPlayingPosition(position);
}

void LibraryPickerSheetModel::hoverEntered(int row) {
    if (!m_setup.animated) return;
    const qsizetype position = m_shown->positionOf(row);
    if (position >= 0) setPlaying(position);
}

void LibraryPickerSheetModel::hoverExited(int row) {
    if (!m_setup.animated) return;
    const qsizetype position = m_shown->positionOf(row);
    if (position >= 0 && position == m_playing) setPlaying(-1);
}

void LibraryPickerSheetModel::togglePlay(int row) {
    if (!m_setup.animated) return;
    const qsizetype position = m_shown->positionOf(row);
    if (position < 0) return;
    setPlaying(position == m_playing ? -1 : position);
}

// ---- detail ----

void LibraryPickerSheetModel::open(int row) {
    if (const LibraryPickerEntry* entry = m_shown->entryAt(m_shown->positionOf(row))) openEntry(*entry);
}

void LibraryPickerSheetModel::openEntry(const LibraryPickerEntry& entry) {
    int index = 0;
    if (m_style.preselectsPreferred && m_setup.preferred) {
        for (qsizetype i = 0; i < entry.variants.size(); ++i) {
            const RemoteTemplate& t = entry.variants.at(i).templateValue;
            if (t.width == m_setup.preferred->width() && t.height == m_setup.preferred->height()) {
                index = int(i);
                break;
            }
        }
    }
    m_variantIdx = index;
    m_detail = entry;
    Q_EMIT viewChanged();
    Q_EMIT pickStateChanged();
}

void LibraryPickerSheetModel::back() {
    if (!m_detail) return;
    m_detail.reset();
    Q_EMIT viewChanged();
    Q_EMIT pickStateChanged();
}

void LibraryPickerSheetModel::selectVariant(int index) {
    if (index < 0 || index == m_variantIdx) return;
    m_variantIdx = index;
    Q_EMIT viewChanged();
    Q_EMIT pickStateChanged();
}

int LibraryPickerSheetModel::selectedIndex() const {
    if (!m_detail || m_detail->variants.isEmpty()) return -1;
    return std::min(m_variantIdx, int(m_detail->variants.size()) - 1);
}

const LibraryPickerVariant* LibraryPickerSheetModel::selectedVariant() const {
    const int index = selectedIndex();
    return index < 0 ? nullptr : &m_detail->variants.at(index);
}

QVariantList LibraryPickerSheetModel::variants() const {
    QVariantList list;
    if (!m_detail) return list;
    for (const LibraryPickerVariant& v : m_detail->variants) {
        const QString caption =
            m_setup.kind == LibraryPickerKind::overlay ? sizeText(v.templateValue.width, v.templateValue.height) : v.label;
        const bool hasPhotos = m_setup.kind == LibraryPickerKind::layout && v.photos.has_value();
        list.append(QVariantMap{{QStringLiteral("variantId"), v.id},
                                {QStringLiteral("caption"), caption},
                                {QStringLiteral("hasPhotos"), hasPhotos},
                                {QStringLiteral("photos"), hasPhotos ? QString::number(*v.photos) : QString()},
                                {QStringLiteral("templateValue"), QVariant::fromValue(v.templateValue)},
                                {QStringLiteral("strip"), v.strip},
                                {QStringLiteral("posterVideo"), v.posterVideo.value_or(QUrl())},
                                {QStringLiteral("posterImage"), v.posterImage.value_or(QUrl())}});
    }
    return list;
}

QString LibraryPickerSheetModel::selectedVariantId() const {
    const LibraryPickerVariant* v = selectedVariant();
    return v ? v->id : QString();
}

QVariant LibraryPickerSheetModel::selectedTemplate() const {
    const LibraryPickerVariant* v = selectedVariant();
    return v ? QVariant::fromValue(v->templateValue) : QVariant();
}

bool LibraryPickerSheetModel::selectedStrip() const {
    const LibraryPickerVariant* v = selectedVariant();
    return v && v->strip;
}

QUrl LibraryPickerSheetModel::selectedAnimatedUrl() const {
    const LibraryPickerVariant* v = selectedVariant();
    return v ? v->animatedUrl.value_or(QUrl()) : QUrl();
}

QUrl LibraryPickerSheetModel::selectedPosterVideo() const {
    const LibraryPickerVariant* v = selectedVariant();
    return v ? v->posterVideo.value_or(QUrl()) : QUrl();
}

QUrl LibraryPickerSheetModel::selectedPosterImage() const {
    const LibraryPickerVariant* v = selectedVariant();
    return v ? v->posterImage.value_or(QUrl()) : QUrl();
}

double LibraryPickerSheetModel::previewMaxWidth() const {
    const LibraryPickerVariant* v = selectedVariant();
    if (!v) return 640;
    return v->templateValue.width >= v->templateValue.height ? 640 : 320;
}

QString LibraryPickerSheetModel::footerTitle() const {
    const LibraryPickerVariant* v = selectedVariant();
    if (!v) return {};
    const RemoteTemplate& t = v->templateValue;
    switch (m_setup.kind) {
    case LibraryPickerKind::attract: return v->label;
    case LibraryPickerKind::layout: {
        const qint64 n = v->photos.value_or(0);
        return v->label + QStringLiteral(" (") + QString::number(n) + (n == 1 ? tr(" photo)") : tr(" photos)"));
    }
    case LibraryPickerKind::overlay: {
        const QString orientation = t.height < t.width ? tr("Landscape") : t.width < t.height ? tr("Portrait") : tr("Square");
        return orientation + QStringLiteral(" (") + sizeText(t.width, t.height) + QStringLiteral(")");
    }
    }
    return {};
}

QString LibraryPickerSheetModel::sizeLine() const {
    const LibraryPickerVariant* v = selectedVariant();
    if (!v || m_setup.kind != LibraryPickerKind::layout) return {};
    const RemoteTemplate& t = v->templateValue;
    const QString height = QString::number(t.height);
    if (v->strip)
        return QString::number(t.width / 2) + QStringLiteral(" \u00D7 ") + height +
               tr(" px (one strip, printed twice on a 4\u00D76)");
    return QString::number(t.width) + QStringLiteral(" \u00D7 ") + height + tr(" px");
}

QString LibraryPickerSheetModel::warningLine() const {
    const LibraryPickerVariant* v = selectedVariant();
    if (!v || m_setup.kind != LibraryPickerKind::overlay || !m_setup.preferred) return {};
    const RemoteTemplate& t = v->templateValue;
    if (t.width == m_setup.preferred->width() && t.height == m_setup.preferred->height()) return {};
    return tr("This booth needs ") + sizeText(m_setup.preferred->width(), m_setup.preferred->height()) +
           QStringLiteral(".");
}

// ---- picking ----

bool LibraryPickerSheetModel::alreadyAdded() const {
    const LibraryPickerVariant* v = selectedVariant();
    return v && m_setup.assignedIds.contains(v->id);
}

QString LibraryPickerSheetModel::pickText() const {
    if (m_busy) return tr("Adding\u2026");
    if (alreadyAdded()) return tr("Already added");
    return m_style.pickText;
}

bool LibraryPickerSheetModel::pickEnabled() const { return hasSelection() && !m_busy && !alreadyAdded(); }

void LibraryPickerSheetModel::pick() {
    if (!pickEnabled()) return;
    const LibraryPickerVariant variant = *selectedVariant();
    if (m_detail->mine) {
        if (m_setup.onPickOwn) m_setup.onPickOwn(variant.id);
    } else if (m_setup.onPickLibrary) {
        m_setup.onPickLibrary(variant);
    }
}

void LibraryPickerSheetModel::close() {
    if (m_busy) return;
    if (m_setup.onClose) m_setup.onClose();
}
