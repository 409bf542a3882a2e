// The gallery's media list: the service's list merged with this device's
// queued captures, loaded once and refreshed silently on a station.

#include "DeviceGalleryViewModel.h"

#include "Core/Json.h"
#include "Core/PathSegment.h"
#include "Core/UuidText.h"
#include "Model/BoothMedia.h"
#include "Model/BoothSettings.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/UploadQueue.h"

#include <QSet>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <vector>

DeviceGalleryViewModel::MediaListResponse DeviceGalleryViewModel::MediaListResponse::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.list<EventMedia>(QStringLiteral("media"))};
}

QString DeviceGalleryViewModel::notConnectedText() { return tr("This event isn't connected to the dashboard."); }
QString DeviceGalleryViewModel::noTokenText() { return tr("Couldn't load photos."); }
QString DeviceGalleryViewModel::loadFailedText() { return tr("Couldn't load photos. Try again."); }

APIClient& DeviceGalleryViewModel::client() const {
    return m_dependencies.client ? *m_dependencies.client : APIClient::shared();
}

UploadQueue& DeviceGalleryViewModel::uploadQueue() const {
    return m_dependencies.uploadQueue ? *m_dependencies.uploadQueue : UploadQueue::shared();
}

void DeviceGalleryViewModel::sortNewestFirst(QList<EventMedia>& items) {
    // Each date is read once; a text that does not parse counts as the
    // item's own fixed fallback moment, so the order is consistent.
    std::vector<std::pair<qint64, qsizetype>> keys;
    keys.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) keys.emplace_back(items[i].createdAtDate().toMSecsSinceEpoch(), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<EventMedia> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys) sorted.append(std::move(items[key.second]));
    items = std::move(sorted);
}

QList<EventMedia> DeviceGalleryViewModel::mergedWithLocal(const QList<EventMedia>& remote, const QString& eventID) const {
    QSet<QString> listed;
    listed.reserve(remote.size());
    for (const EventMedia& item : remote) listed.insert(item.id);
    QList<EventMedia> merged = remote;
    for (const BoothMedia& local : uploadQueue().items()) {
        if (local.eventServerID != eventID) continue;
        const QString key = local.serverMediaID.value_or(uuidText(local.id));
        if (listed.contains(key)) continue;
        if (std::optional<EventMedia> item = EventMedia::make(local)) merged.append(std::move(*item));
    }
    sortNewestFirst(merged);
    return merged;
}

DeviceGalleryViewModel::RequestProblem DeviceGalleryViewModel::listRequest(ListRequest& request) const {
    const std::optional<QString> eventID = m_settings ? m_settings->eventServerID() : std::nullopt;
    if (!eventID) return RequestProblem::noEvent;
    std::optional<QString> token = m_stationCode;
    if (!token) token = m_dependencies.deviceToken ? m_dependencies.deviceToken() : EventStore::currentToken();
    if (!token || token->isEmpty()) return RequestProblem::noToken;
    request.token = *token;
    // The station's path names no event: the service knows it from the code.
    request.path = m_stationCode ? QStringLiteral("station/media")
                                 : QStringLiteral("device/events/") + PathSegment::encode(*eventID) + QStringLiteral("/media");
    return RequestProblem::none;
}

namespace {

QCoro::Task<QList<EventMedia>> fetchList(DeviceGalleryDependencies deps, APIClient* client, QString path, QString token) {
    if (deps.listSource) co_return co_await deps.listSource(std::move(path), std::move(token));
    const auto answer = co_await client->request<DeviceGalleryViewModel::MediaListResponse>(
        std::move(path), QString::fromLatin1("GET"), std::nullopt, std::nullopt, std::move(token));
    co_return answer.media;
}

}  // namespace

bool DeviceGalleryViewModel::sameIds(const QList<EventMedia>& a, const QList<EventMedia>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const EventMedia& x, const EventMedia& y) { return x.id == y.id; });
}

QCoro::Task<void> DeviceGalleryViewModel::load() { return runLoad(QPointer<DeviceGalleryViewModel>(this)); }
QCoro::Task<void> DeviceGalleryViewModel::refresh() { return runRefresh(QPointer<DeviceGalleryViewModel>(this)); }

QCoro::Task<void> DeviceGalleryViewModel::runLoad(QPointer<DeviceGalleryViewModel> self) {
    if (!self) co_return;
    ListRequest request;
    switch (self->listRequest(request)) {
    case RequestProblem::noEvent:
        self->setLoadState(false, notConnectedText());
        Q_EMIT self->listChanged();
        co_return;
    case RequestProblem::noToken:
        self->setLoadState(false, noTokenText());
        Q_EMIT self->listChanged();
        co_return;
    case RequestProblem::none: break;
    }
    const QString eventID = *self->m_settings->eventServerID();
    std::optional<QList<EventMedia>> remote;
    try {
        remote = co_await fetchList(self->m_dependencies, &self->client(), request.path, request.token);
    } catch (...) {
        // Any failure: no network, a server error, signed out, an unreadable answer.
    }
    // A late answer lands after the screen has gone.
    if (!self) co_return;
    if (remote) {
        self->setAllItems(self->mergedWithLocal(*remote, eventID));
        self->m_isLoading = false;
    } else {
        QList<EventMedia> pending = self->mergedWithLocal({}, eventID);
        if (pending.isEmpty()) {
            self->setLoadState(false, loadFailedText());
        } else {
            self->setAllItems(std::move(pending));
            self->m_isLoading = false;
        }
    }
    Q_EMIT self->listChanged();
}

QCoro::Task<void> DeviceGalleryViewModel::runRefresh(QPointer<DeviceGalleryViewModel> self) {
    if (!self) co_return;
    ListRequest request;
    if (self->listRequest(request) != RequestProblem::none) co_return;
    const QString eventID = *self->m_settings->eventServerID();
    std::optional<QList<EventMedia>> remote;
    try {
        remote = co_await fetchList(self->m_dependencies, &self->client(), request.path, request.token);
    } catch (...) {
        // Silent: the next pass tries again.
    }
    if (!self) co_return;
    QList<EventMedia> merged;
    if (remote) {
        merged = self->mergedWithLocal(*remote, eventID);
    } else {
        // Keep what the service gave last time and recompute the local part.
        QList<EventMedia> kept;
        for (const EventMedia& item : self->m_allItems)
            if (!item.localFileURL) kept.append(item);
        merged = self->mergedWithLocal(kept, eventID);
    }
    if (sameIds(merged, self->m_allItems)) co_return;
    self->setAllItems(std::move(merged));
    self->m_loadError.reset();
    Q_EMIT self->listChanged();
}
