// The modes tab's pages: the showcase link, the photo page's templates and
// rows, the overlay rows, and the AI prompt grid.

#include "EventModesSettingsTabModel.h"

#include "Core/NotificationCenter.h"
#include "Core/PathSegment.h"
#include "Core/ServiceOrigin.h"
#include "Core/WebURL.h"
#include "Media/GifOutputProcessor.h"
#include "Service/APIError.h"
#include "Service/ContentStore.h"
#include "Service/EventStore.h"
#include "Settings/SettingsTabController.h"
#include "UI/SettingsForm.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QVariantMap>

#include <cstdio>

namespace {

// The two body fields of one mode's overlay and the key of its output size.
struct OverlayFields {
    std::optional<QString> ModesSettingsUpdate::*frame;
    std::optional<QString> ModesSettingsUpdate::*url;
    QString ModesSettingsUpdate::*sizePreset;
};

std::optional<OverlayFields> overlayFields(const QString& mode) {
    using B = ModesSettingsUpdate;
    if (mode == QLatin1String("gif")) return OverlayFields{&B::gifOverlayTemplateId, &B::gifOverlayUrl, &B::gifOutputSize};
    if (mode == QLatin1String("boomerang"))
        return OverlayFields{&B::boomerangOverlayTemplateId, &B::boomerangOverlayUrl, &B::gifOutputSize};
    if (mode == QLatin1String("video"))
        return OverlayFields{&B::videoOverlayTemplateId, &B::videoOverlayUrl, &B::videoOutputSize};
    return std::nullopt;
}

bool isSquarePrintTemplate(const RemoteTemplate& t) { return !t.overlayType && t.width > 0 && t.width == t.height; }

template <typename Record>
QStringList idsOf(const QList<Record>& records) {
    QStringList ids;
    for (const Record& record : records) ids.append(record.id);
    return ids;
}

// `list` with the first record of `record`'s id removed, or `record` appended.
template <typename Record>
QList<Record> toggled(QList<Record> list, const Record& record) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).id == record.id) {
            list.removeAt(i);
            return list;
        }
    }
    list.append(record);
    return list;
}

}  // namespace

// ---- showcase gallery ----

QString EventModesSettingsTabModel::showcaseHint(const QString& boothType) {
    return tr("Shows a continuously-advancing slideshow of the event's captures on a separate device connected to a TV "
              "or monitor at the venue \u2014 not the device guests use to ") +
           (boothType == QLatin1String("360") ? tr("record their 360 video") : tr("capture photos")) +
           tr(". Use the toggle in the list on the left to turn this mode on or off.");
}

std::optional<QUrl> EventModesSettingsTabModel::showcaseLink() const {
    const SettingsTabController* tab = controller();
    if (!tab || !tab->event().serverID) return std::nullopt;
    const QString origin = serviceOrigin().toString(QUrl::FullyEncoded);
    return webURL(origin + QStringLiteral("/events/") + PathSegment::encode(*tab->event().serverID) +
                  QStringLiteral("/showcase"));
}

QString EventModesSettingsTabModel::showcaseLinkText() const {
    const std::optional<QUrl> link = showcaseLink();
    return link ? link->toString(QUrl::FullyEncoded) : QString();
}

void EventModesSettingsTabModel::openShowcase() const {
    if (const std::optional<QUrl> link = showcaseLink()) QDesktopServices::openUrl(*link);
}

void EventModesSettingsTabModel::copyShowcaseLink() const {
    const std::optional<QUrl> link = showcaseLink();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!link || !clipboard) return;
    // Only the plain text: whatever the clipboard held goes.
    auto* data = new QMimeData;
    data->setText(link->toString(QUrl::FullyEncoded));
    clipboard->clear();
    clipboard->setMimeData(data);
}

// ---- photo page ----

QString EventModesSettingsTabModel::templatesHint() const {
    return isVirtual() ? tr("Square templates only. With more than one, guests pick their template before the camera "
                            "opens.")
                       : tr("Pick one or more. Guests choose when there is more than one.");
}

QString EventModesSettingsTabModel::countdownLabel() const {
    return isVirtual() ? tr("Countdown") : tr("Countdown, photo 1");
}

QVariantList EventModesSettingsTabModel::liveviewOptions() {
    return {SettingsOption::entry(QStringLiteral("off"), tr("Off")),
            SettingsOption::entry(QStringLiteral("duringCountdown"), tr("During countdown")),
            SettingsOption::entry(QStringLiteral("on"), tr("On"))};
}

QVariantList EventModesSettingsTabModel::cropOptions() {
    return {SettingsOption::entry(QStringLiteral("none"), tr("No crop")),
            SettingsOption::entry(QStringLiteral("matchTemplate"), tr("Crop same as template"))};
}

QCoro::Task<void> EventModesSettingsTabModel::loadTemplatesAndWait() {
    QPointer<EventModesSettingsTabModel> self(this);
    if (!m_templates.isEmpty()) {
        m_templatesLoaded = true;
        Q_EMIT templatesChanged();
        co_return;
    }
    if (m_loadingTemplates) co_return;
    m_loadingTemplates = true;
    Q_EMIT templatesChanged();
    QList<RemoteTemplate> loaded;
    try {
        loaded = co_await contentStore().fetchTemplates();
    } catch (const std::exception&) {
        // Nothing shown: the row offers no own templates, and the next
        // showing tries again.
    }
    if (!self) co_return;
    m_templates = std::move(loaded);
    m_loadingTemplates = false;
    m_templatesLoaded = true;
    refreshRows();
    Q_EMIT templatesChanged();
}

void EventModesSettingsTabModel::toggleTemplate(const RemoteTemplate& templ) {
    QList<RemoteTemplate> chosen = toggled(selectedTemplates(), templ);
    if (isVirtual()) chosen.removeIf([](const RemoteTemplate& t) { return !isSquarePrintTemplate(t); });
    editBody([&](ModesSettingsUpdate& b) {
        b.templateIds = idsOf(chosen);
        b.selectedTemplates = chosen;
    });
    saveNow();
}

QCoro::Task<void> EventModesSettingsTabModel::addFromLibrary(QString variantId) {
    QPointer<EventModesSettingsTabModel> self(this);
    const RemoteTemplate copy = co_await contentStore().useLibraryTemplate(std::move(variantId));
    if (!self) co_return;
    m_templates.prepend(copy);
    Q_EMIT templatesChanged();
    toggleTemplate(copy);
}

void EventModesSettingsTabModel::macEditHandler(const RemoteTemplate& templ) const {
    NotificationCenter::defaultCenter().post(QStringLiteral("openTemplateEditor"),
                                             QStringLiteral("/templates/") + PathSegment::encode(templ.id));
}

void EventModesSettingsTabModel::macCreateHandler() const {
    NotificationCenter::defaultCenter().post(QStringLiteral("openTemplateEditor"), QStringLiteral("/templates"));
}

// ---- overlay rows ----

QString EventModesSettingsTabModel::overlayHint(const QString& sizePreset) {
    const QSize size = GifOutputProcessor::size(sizePreset);
    char pixels[64];
    std::snprintf(pixels, sizeof pixels, "%d\u00D7%d", size.width(), size.height());
    return tr("A transparent overlay drawn over the whole capture, ") + QString::fromUtf8(pixels) +
           tr(" px to match the output size.");
}

OverlayManagerRowModel* EventModesSettingsTabModel::modeOverlayManager(const QString& mode) {
    if (OverlayManagerRowModel* row = m_overlayRows.value(mode)) return row;
    const std::optional<OverlayFields> fields = overlayFields(mode);
    if (!fields) return nullptr;
    const ModesSettingsUpdate now = body();
    OverlayManagerRowModel::Setup setup;
    setup.type = mode;
    setup.frameId = now.*fields->frame;
    setup.url = now.*fields->url;
    setup.hint = overlayHint(now.*fields->sizePreset);
    OverlayManagerRowModel::useStores(
        setup,
        [this]() -> EventStore* {
            SettingsTabController* tab = controller();
            return tab ? tab->store() : nullptr;
        },
        [this] { return &contentStore(); });
    setup.upload = [this](UploadBody data, QString mimeType, std::optional<QString> fileName) {
        return uploadOverlay(std::move(data), std::move(mimeType), std::move(fileName));
    };
    // One choice in two fields: the kind not chosen holds "" (sent as such).
    const OverlayFields f = *fields;
    setup.onChooseFrame = [this, f](const QString& id) {
        editBody([&](ModesSettingsUpdate& b) { b.*f.frame = id; });
        editBody([&](ModesSettingsUpdate& b) { b.*f.url = QString(); });
    };
    setup.onChooseUrl = [this, f](const QString& address) {
        editBody([&](ModesSettingsUpdate& b) { b.*f.url = address; });
        editBody([&](ModesSettingsUpdate& b) { b.*f.frame = QString(); });
    };
    setup.onClear = [this, f] {
        editBody([&](ModesSettingsUpdate& b) { b.*f.frame = QString(); });
        editBody([&](ModesSettingsUpdate& b) { b.*f.url = QString(); });
    };
    auto* row = new OverlayManagerRowModel(std::move(setup), this);
    m_overlayRows.insert(mode, row);
    return row;
}

QCoro::Task<QString> EventModesSettingsTabModel::uploadOverlay(UploadBody data, QString mimeType,
                                                               std::optional<QString> fileName) {
    // An event the service does not know yet has nowhere to keep the file.
    SettingsTabController* tab = controller();
    if (!tab || !tab->event().serverID || !tab->store())
        throw APIError::server(tr("Save this event to your account first."));
    QPointer<EventStore> store = tab->store();
    const QString serverID = *tab->event().serverID;
    co_return co_await store->uploadEventAsset(serverID, std::move(data), std::move(mimeType), std::move(fileName));
}

void EventModesSettingsTabModel::refreshRows() {
    const ModesSettingsUpdate now = body();
    m_layoutRow->setLists(now.selectedTemplates, m_templates, isVirtual());
    for (auto it = m_overlayRows.begin(); it != m_overlayRows.end(); ++it) {
        const std::optional<OverlayFields> f = overlayFields(it.key());
        it.value()->update(now.*f->frame, now.*f->url, overlayHint(now.*f->sizePreset));
    }
    refreshSlowMoRows();
}

// ---- AI capture and AI cards ----

QString EventModesSettingsTabModel::noAiPromptsText() {
    return tr("No AI Prompts yet \u2014 create one in Content \u2192 AI Prompts.");
}

bool EventModesSettingsTabModel::aiCaptureExpanded() const {
    const SettingsTabController* tab = controller();
    return tab && tab->aiCaptureExpanded();
}

void EventModesSettingsTabModel::setAiCaptureExpanded(bool expanded) {
    if (SettingsTabController* tab = controller()) tab->setAiCaptureExpanded(expanded);
}

QString EventModesSettingsTabModel::aiCaptureDescription() const {
    return isVirtual() ? tr("Guests get an AI version of their photo and pick a style from square cards \u2014 they "
                            "slide when there are more than four.")
                       : tr("Guests get an AI version of their photo. Pick the prompts below.");
}

QString EventModesSettingsTabModel::aiGridState() const {
    if (m_loadingAiPrompts) return QStringLiteral("spinner");
    return m_aiPrompts.isEmpty() ? QStringLiteral("empty") : QStringLiteral("cards");
}

std::optional<QUrl> EventModesSettingsTabModel::previewAddress(const RemoteAiPrompt& prompt) {
    return prompt.previewImageUrl ? webURL(*prompt.previewImageUrl) : std::nullopt;
}

QVariantList EventModesSettingsTabModel::aiPromptCards() const {
    const QStringList chosen = idsOf(selectedAiPrompts());
    QVariantList cards;
    for (const RemoteAiPrompt& prompt : m_aiPrompts) {
        const std::optional<QUrl> preview = previewAddress(prompt);
        cards.append(QVariantMap{{QStringLiteral("id"), prompt.id},
                                 {QStringLiteral("name"), prompt.name},
                                 {QStringLiteral("selected"), chosen.contains(prompt.id)},
                                 {QStringLiteral("previewUrl"), preview ? preview->toString() : QString()}});
    }
    return cards;
}

QCoro::Task<void> EventModesSettingsTabModel::loadAiPromptsAndWait() {
    QPointer<EventModesSettingsTabModel> self(this);
    if (!m_aiPrompts.isEmpty() || m_loadingAiPrompts) co_return;
    m_loadingAiPrompts = true;
    Q_EMIT aiPromptsChanged();
    QList<RemoteAiPrompt> loaded;
    try {
        loaded = co_await contentStore().fetchAiPrompts(std::nullopt);
    } catch (const std::exception&) {
        // The grid shows its empty text; the next showing tries again.
    }
    if (!self) co_return;
    m_aiPrompts = std::move(loaded);
    m_loadingAiPrompts = false;
    Q_EMIT aiPromptsChanged();
}

void EventModesSettingsTabModel::toggleAiPrompt(const RemoteAiPrompt& prompt) {
    const QList<RemoteAiPrompt> chosen = toggled(selectedAiPrompts(), prompt);
    editBody([&](ModesSettingsUpdate& b) {
        b.aiPromptIds = idsOf(chosen);
        b.selectedAiPrompts = chosen;
    });
    saveNow();
}

void EventModesSettingsTabModel::toggleAiPromptById(const QString& id) {
    for (const RemoteAiPrompt& prompt : m_aiPrompts)
        if (prompt.id == id) return toggleAiPrompt(prompt);
}

void EventModesSettingsTabModel::setAccountLists(QList<RemoteTemplate> templates, QList<RemoteAiPrompt> prompts) {
    m_templates = std::move(templates);
    m_templatesLoaded = true;
    m_aiPrompts = std::move(prompts);
    refreshRows();
    Q_EMIT templatesChanged();
    Q_EMIT aiPromptsChanged();
}
