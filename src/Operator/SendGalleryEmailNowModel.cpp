#include "SendGalleryEmailNowModel.h"

#include "Core/PathSegment.h"
#include "Model/GalleryOnlyUpdate.h"
#include "Model/RemoteEvent.h"
#include "Operator/CaptureDeletion.h"
#include "Operator/CaptureDownload.h"
#include "Operator/EventCapturesTabModel.h"
#include "Operator/ShellHost.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

const QString galleryModeKey = QStringLiteral("galleryCaptureDisplayMode");
const QString galleryNameKey = QStringLiteral("clientName");
const QString galleryEmailKey = QStringLiteral("clientEmail");

// A fetch of the load, its failure turned into no value.
template <typename T>
QCoro::Task<std::optional<T>> galleryLoadPart(QCoro::Task<T> task) {
    try {
        T value = co_await task;
        co_return value;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

}  // namespace

int SendGalleryEmailNowModel::gridColumns(double width) {
    if (!std::isfinite(width) || width < 150) return 1;
    return std::max(1, int(std::floor((width + 8) / (150 + 8))));
}

double SendGalleryEmailNowModel::gridColumnWidth(double width) {
    if (!std::isfinite(width) || width <= 0) return 150;
    const int columns = gridColumns(width);
    return std::min(210.0, (width - (columns - 1) * 8) / columns);
}

QSizeF SendGalleryEmailNowModel::previewSheetSize(double windowWidth, double windowHeight) {
    return EventCapturesTabModel::previewSheetSize(windowWidth, windowHeight);
}

SendGalleryEmailNowModel::SendGalleryEmailNowModel(QObject* parent)
    : QObject(parent), m_visible(new CaptureTileListModel(CaptureTileListModel::Style::manage, this)),
      m_clientList(new ClientOptionListModel(this)) {
    connect(this, &SendGalleryEmailNowModel::formChanged, this, &SendGalleryEmailNowModel::clientsChanged);
    connect(this, &SendGalleryEmailNowModel::formChanged, this, [this] { setMedia(m_media); });
}

SendGalleryEmailNowModel::~SendGalleryEmailNowModel() = default;

void SendGalleryEmailNowModel::componentComplete() {
    m_completed = true;
    openFromApp();
}

void SendGalleryEmailNowModel::setApp(QObject* app) {
    m_app = app;
    Q_EMIT openedChanged();
    openFromApp();
}

void SendGalleryEmailNowModel::setEventId(const QString& id) {
    m_eventId = id;
    Q_EMIT openedChanged();
    openFromApp();
}

void SendGalleryEmailNowModel::openFromApp() {
    if (!m_completed || m_opened || !m_app || m_eventId.isEmpty()) return;
    auto* host = dynamic_cast<ShellHost*>(m_app.data());
    if (!host || !host->eventStore()) return;
    const std::optional<BoothEvent> event = host->eventStore()->event(QUuid::fromString(m_eventId));
    if (!event) return;
    open(host->eventStore(), *event);
    load();
}

void SendGalleryEmailNowModel::open(EventStore* store, const BoothEvent& event) {
    m_opened = true;
    m_store = store;
    m_event = event;
    Q_EMIT openedChanged();
}

// --- loading ---------------------------------------------------------------------------------

QCoro::Task<void> SendGalleryEmailNowModel::load() {
    if (!m_event.serverID || !m_store) {
        m_loading = false;
        Q_EMIT loadingChanged();
        co_return;
    }
    const QString serverID = *m_event.serverID;
    QPointer<SendGalleryEmailNowModel> self(this);
    EventStore* store = m_store;
    // All three start now; their results are taken in a fixed order.
    auto document = galleryLoadPart(store->fetchEventDetail(serverID));
    auto media = galleryLoadPart(store->fetchMedia(serverID));
    auto clients = galleryLoadPart(store->fetchClientOptions(serverID));

    const std::optional<RemoteEvent> remote = co_await document;
    if (!self) co_return;
    applyDocument(remote);
    const std::optional<QList<EventMedia>> captures = co_await media;
    if (!self) co_return;
    applyMedia(captures);
    const std::optional<ClientOptions> options = co_await clients;
    if (!self) co_return;
    applyClients(options);
    finishLoading();
}

void SendGalleryEmailNowModel::applyDocument(const std::optional<RemoteEvent>& document) {
    if (document) m_form = LiveGallerySettingsUpdate::fromRemote(*document);
    m_documentUnread = !document.has_value();
    Q_EMIT formChanged();
}

void SendGalleryEmailNowModel::applyMedia(const std::optional<QList<EventMedia>>& media) {
    setMedia(media.value_or(QList<EventMedia>{}));
}

void SendGalleryEmailNowModel::applyClients(const std::optional<ClientOptions>& options) {
    m_clientOptions = options;
    m_clientList->setOptions(options);
    Q_EMIT clientsChanged();
}

void SendGalleryEmailNowModel::finishLoading() {
    m_loading = false;
    Q_EMIT loadingChanged();
}

QString SendGalleryEmailNowModel::documentError() const {
    return m_documentUnread ? tr("Couldn't load this event's gallery settings.") : QString();
}

// --- the form and its saves ------------------------------------------------------------------

QVariantList SendGalleryEmailNowModel::displayModes() {
    const auto option = [](const QString& value, const QString& title) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
    };
    return {option(QStringLiteral("all"), tr("Show all captures")),
            option(QStringLiteral("branded"), tr("Show only branded captures")),
            option(QStringLiteral("original"), tr("Show only original captures"))};
}

void SendGalleryEmailNowModel::markChanged(const QString& key) { m_changedKeys.insert(key); }

void SendGalleryEmailNowModel::chooseDisplayMode(const QString& mode) {
    if (m_loading) return;
    m_form.galleryCaptureDisplayMode = mode;
    markChanged(galleryModeKey);
    Q_EMIT formChanged();
    saveGallerySettings();
}

void SendGalleryEmailNowModel::editClientName(const QString& text) {
    if (m_form.clientName == text) return;
    m_form.clientName = text;
    markChanged(galleryNameKey);
    Q_EMIT formChanged();
}

void SendGalleryEmailNowModel::editClientEmail(const QString& text) {
    if (m_form.clientEmail == text) return;
    m_form.clientEmail = text;
    markChanged(galleryEmailKey);
    Q_EMIT formChanged();
}

void SendGalleryEmailNowModel::submitField() {
    if (m_loading) return;
    saveGallerySettings();
}

void SendGalleryEmailNowModel::choose(const ClientOption& client) {
    if (m_loading) return;
    m_form.clientName = client.name;
    m_form.clientEmail = client.email;
    markChanged(galleryNameKey);
    markChanged(galleryEmailKey);
    Q_EMIT formChanged();
    saveGallerySettings();
}

void SendGalleryEmailNowModel::chooseClient(int row) {
    const QList<ClientOption>& options = m_clientList->options();
    if (row < 0 || row >= options.size()) return;
    choose(options.at(row));
}

QJsonObject SendGalleryEmailNowModel::saveBody() const {
    const QJsonObject whole =
        GalleryOnlyUpdate{m_form.galleryCaptureDisplayMode, m_form.clientName, m_form.clientEmail}.toJson();
    if (!m_documentUnread) return whole;
    QJsonObject changed;
    for (const QString& key : m_changedKeys) changed.insert(key, whole.value(key));
    return changed;
}

QCoro::Task<void> SendGalleryEmailNowModel::saveGallerySettings() {
    if (!m_event.serverID || !m_store || m_loading) co_return;
    QPointer<SendGalleryEmailNowModel> self(this);
    m_saveWanted = true;
    if (m_savingSettings) {
        // The running save sends these values when it is done.
        co_await qCoro(this, &SendGalleryEmailNowModel::savesSettled);
        co_return;
    }
    const QString serverID = *m_event.serverID;
    const QPointer<EventStore> store = m_store;
    m_savingSettings = true;
    Q_EMIT savingChanged();
    while (m_saveWanted) {
        m_saveWanted = false;
        const QJsonObject body = saveBody();
        if (body.isEmpty() || !store) continue;
        try {
            auto save = store->updateEventSettings(serverID, AnyEncodable(body));
            co_await save;
        } catch (const std::exception&) {
            // Silent: the form keeps what the operator chose.
        }
        if (!self) co_return;
    }
    m_savingSettings = false;
    Q_EMIT savingChanged();
    Q_EMIT savesSettled();
}

// --- sending ---------------------------------------------------------------------------------

void SendGalleryEmailNowModel::send() {
    if (m_sendingGalleryEmail) return;
    sendGalleryEmailNow();
}

QCoro::Task<void> SendGalleryEmailNowModel::sendGalleryEmailNow() {
    if (!m_event.serverID || !m_store || m_loading) co_return;
    const QString serverID = *m_event.serverID;
    QPointer<SendGalleryEmailNowModel> self(this);
    const QPointer<EventStore> store = m_store;
    m_sendingGalleryEmail = true;
    m_galleryEmailResult.reset();
    Q_EMIT sendingChanged();

    auto save = saveGallerySettings();
    co_await save;
    if (!self || !store) co_return;

    std::optional<bool> sent;
    std::exception_ptr failure;
    try {
        auto sending = store->sendGalleryEmailNow(serverID);
        const GalleryEmailResult answer = co_await sending;
        sent = answer.sent;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    QString result;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            result = sendResultText(std::nullopt, &error, m_form.clientEmail);
        } catch (...) {
            result = sendResultText(std::nullopt, nullptr, m_form.clientEmail);
        }
    } else {
        result = sendResultText(sent, nullptr, m_form.clientEmail);
    }
    m_sendingGalleryEmail = false;
    setGalleryEmailResult(result);
}

QString SendGalleryEmailNowModel::sendResultText(std::optional<bool> sent, const std::exception* failure,
                                                 const QString& email) {
    if (sent) {
        if (!*sent) return tr("That email is disabled in Manage Emails.");
        return email.isEmpty() ? tr("Sent.") : tr("Sent to %1.").arg(email);
    }
    const auto* api = dynamic_cast<const APIError*>(failure);
    if (api && api->kind() == APIError::Kind::server) return api->message();
    return tr("Couldn't send — try again.");
}

void SendGalleryEmailNowModel::setGalleryEmailResult(const std::optional<QString>& text) {
    m_galleryEmailResult = text;
    Q_EMIT sendingChanged();
}

// --- captures --------------------------------------------------------------------------------

void SendGalleryEmailNowModel::setMedia(const QList<EventMedia>& media) {
    m_media = media;
    m_visible->setCaptures(visibleMedia());
    m_visible->setSelectedIDs(m_selectedIDs);
    Q_EMIT mediaChanged();
}

QList<EventMedia> SendGalleryEmailNowModel::visibleMedia() const {
    const QString& mode = m_form.galleryCaptureDisplayMode;
    if (mode != QLatin1String("branded") && mode != QLatin1String("original")) return m_media;
    const bool originals = mode == QLatin1String("original");
    QList<EventMedia> shown;
    for (const EventMedia& media : m_media)
        if (media.isOriginal == originals) shown.append(media);
    return shown;
}

QString SendGalleryEmailNowModel::mediaNoun() const {
    if (m_media.isEmpty()) return m_event.boothType == QLatin1String("360") ? tr("Videos") : tr("Captures");
    qsizetype videos = 0;
    for (const EventMedia& media : m_media)
        if (media.mediaType == QLatin1String("video")) ++videos;
    if (videos == 0) return tr("Photos");
    return videos == m_media.size() ? tr("Videos") : tr("Captures");
}

QString SendGalleryEmailNowModel::manageHint() const {
    if (m_form.galleryCaptureDisplayMode == QLatin1String("all"))
        return tr("Remove any blurry or unwanted captures before the client sees the gallery.");
    return tr("Showing only what Capture Display Preferences will send the client. Remove any blurry or unwanted "
              "ones before sending.");
}

QString SendGalleryEmailNowModel::countText() const {
    const int count = m_visible->count();
    return count == 1 ? tr("1 Capture") : tr("%1 Captures").arg(count);
}

void SendGalleryEmailNowModel::setSelectedIDs(const QSet<QString>& ids) {
    m_selectedIDs = ids;
    m_visible->setSelectedIDs(ids);
    Q_EMIT selectionChanged();
}

void SendGalleryEmailNowModel::toggleSelected(const QString& id) {
    QSet<QString> ids = m_selectedIDs;
    if (!ids.remove(id)) ids.insert(id);
    setSelectedIDs(ids);
}

void SendGalleryEmailNowModel::startSelecting() {
    if (!selectEnabled()) return;
    m_selectionMode = true;
    Q_EMIT selectionChanged();
}

void SendGalleryEmailNowModel::cancelSelecting() {
    m_selectionMode = false;
    setSelectedIDs({});
}

void SendGalleryEmailNowModel::tileTapped(int row) {
    const EventMedia* media = m_visible->at(row);
    if (!media) return;
    if (m_selectionMode)
        toggleSelected(media->id);
    else
        setPreview(*media);
}

void SendGalleryEmailNowModel::setDeleteError(const QString& text) {
    if (m_deleteError == text) return;
    m_deleteError = text;
    Q_EMIT deleteErrorChanged();
}

void SendGalleryEmailNowModel::restoreFailed(const QList<EventMedia>& before, const QList<EventMedia>& failed) {
    if (failed.isEmpty()) return;
    QList<EventMedia> media = m_media;
    CaptureDeletion::restore(media, before, failed);
    setMedia(media);
    setDeleteError(CaptureDeletion::failureText(failed.size()));
}

void SendGalleryEmailNowModel::deleteSelection() {
    if (!deleteSelectedEnabled()) return;
    deleteSelected();
}

QCoro::Task<void> SendGalleryEmailNowModel::deleteSelected() {
    if (!m_event.serverID || !m_store) co_return;
    const QSet<QString> copy = m_selectedIDs;
    if (copy.isEmpty()) co_return;
    const QString serverID = *m_event.serverID;
    QPointer<SendGalleryEmailNowModel> self(this);
    const QPointer<EventStore> store = m_store;
    m_deletingSelection = true;
    Q_EMIT selectionChanged();
    setDeleteError(QString());

    // Off the list at once; back in place for the ids the service kept.
    const QList<EventMedia> before = m_media;
    QList<EventMedia> kept;
    for (const EventMedia& media : m_media)
        if (!copy.contains(media.id)) kept.append(media);
    setMedia(kept);

    QSet<QString> failedIDs;
    QStringList ids(copy.begin(), copy.end());
    ids.sort();
    for (const QString& id : ids) {
        const std::optional<QString> token = EventStore::currentToken();
        if (!token || !store) {
            failedIDs.insert(id);
            continue;
        }
        try {
            auto deletion = store->client().request<EventStore::OKResponse>(
                QStringLiteral("device/events/") + PathSegment::encode(serverID) + QStringLiteral("/media/") +
                    PathSegment::encode(id),
                QStringLiteral("DELETE"), std::nullopt, std::nullopt, *token);
            co_await deletion;
        } catch (const std::exception& error) {
            if (CaptureDeletion::leftCapturesInPlace(error)) failedIDs.insert(id);
        }
        if (!self) co_return;
    }

    QList<EventMedia> failed;
    for (const EventMedia& media : before)
        if (failedIDs.contains(media.id)) failed.append(media);
    restoreFailed(before, failed);
    m_selectedIDs.clear();
    m_visible->setSelectedIDs({});
    m_selectionMode = false;
    m_deletingSelection = false;
    Q_EMIT selectionChanged();
}

void SendGalleryEmailNowModel::deleteSingle(const EventMedia& media) {
    if (!m_event.serverID) return;
    const QList<EventMedia> before = m_media;
    QList<EventMedia> kept;
    QList<EventMedia> removed;
    for (const EventMedia& item : m_media) (item.id == media.id ? removed : kept).append(item);
    setMedia(kept);
    setPreview(std::nullopt);
    m_deleteConfirmTarget.reset();
    Q_EMIT previewChanged();
    setDeleteError(QString());
    runSingleDeletion(*m_event.serverID, before, removed, media.id);
}

QCoro::Task<void> SendGalleryEmailNowModel::runSingleDeletion(QString serverID, QList<EventMedia> before,
                                                              QList<EventMedia> removed, QString id) {
    QPointer<SendGalleryEmailNowModel> self(this);
    const QPointer<EventStore> store = m_store;
    bool inPlace = !store;
    if (store) {
        try {
            auto deletion = store->deleteMedia(serverID, id);
            co_await deletion;
        } catch (const std::exception& error) {
            inPlace = CaptureDeletion::leftCapturesInPlace(error);
        }
    }
    if (!self || !inPlace) co_return;
    restoreFailed(before, removed);
}

// --- preview ---------------------------------------------------------------------------------

void SendGalleryEmailNowModel::setPreview(const std::optional<EventMedia>& media) {
    m_preview = media;
    Q_EMIT previewChanged();
}

void SendGalleryEmailNowModel::closePreview() { setPreview(std::nullopt); }

void SendGalleryEmailNowModel::requestDeletePreview() {
    if (!m_preview) return;
    m_deleteConfirmTarget = m_preview;
    Q_EMIT previewChanged();
}

void SendGalleryEmailNowModel::confirmDeleteCapture() {
    if (!m_deleteConfirmTarget) return;
    const EventMedia target = *m_deleteConfirmTarget;
    m_deleteConfirmTarget.reset();
    Q_EMIT previewChanged();
    deleteSingle(target);
}

void SendGalleryEmailNowModel::dismissDeleteCapture() {
    if (!m_deleteConfirmTarget) return;
    m_deleteConfirmTarget.reset();
    Q_EMIT previewChanged();
}

QString SendGalleryEmailNowModel::previewKind() const {
    if (!m_preview) return QString();
    const bool playable = m_preview->loadableURL(m_preview->url).has_value();
    if (m_preview->isGif() && playable) return QStringLiteral("gif");
    if (m_preview->isVideo() && playable) return QStringLiteral("video");
    return QStringLiteral("still");
}

QUrl SendGalleryEmailNowModel::previewMediaURL() const {
    if (!m_preview || previewKind() == QLatin1String("still")) return {};
    return m_preview->loadableURL(m_preview->url).value_or(QUrl());
}

QUrl SendGalleryEmailNowModel::previewStillURL() const {
    if (!m_preview || previewKind() != QLatin1String("still")) return {};
    return m_preview->loadableURL(m_preview->detailImageUrl()).value_or(QUrl());
}

bool SendGalleryEmailNowModel::previewDownloadShown() const {
    return m_preview && CaptureDownload::offered(*m_preview);
}

bool SendGalleryEmailNowModel::previewIsLocalFile() const {
    return m_preview && CaptureDownload::isLocalFile(*m_preview);
}

void SendGalleryEmailNowModel::openPreviewInBrowser() {
    if (m_preview) CaptureDownload::openInBrowser(*m_preview);
}

void SendGalleryEmailNowModel::copyPreviewLink() {
    if (m_preview) CaptureDownload::copyLink(*m_preview);
}

void SendGalleryEmailNowModel::showPreviewFile() {
    if (m_preview) CaptureDownload::showFile(*m_preview);
}

// --- the client picker -----------------------------------------------------------------------

std::optional<ClientOption> SendGalleryEmailNowModel::chosenClient() const {
    if (m_form.clientEmail.isEmpty()) return std::nullopt;
    for (const ClientOption& option : m_clientList->options())
        if (option.email == m_form.clientEmail) return option;
    return std::nullopt;
}

QString SendGalleryEmailNowModel::clientPickerText() const {
    if (const std::optional<ClientOption> chosen = chosenClient()) return chosen->name;
    return m_clientList->count() == 0 ? tr("No clients yet") : tr("Select a client");
}
