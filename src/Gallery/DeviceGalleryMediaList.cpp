// The gallery's media list: the service's list merged with this device's
// queued captures, loaded once and refreshed silently on a station.

#include "DeviceGalleryViewModel.h"

#include "Core/FolderListing.h"
#include "Core/Json.h"
#include "Core/PathSegment.h"
#include "Core/UuidText.h"
#include "Model/BoothMedia.h"
#include "Model/BoothSettings.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/UploadQueue.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QUuid>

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

QList<EventMedia> DeviceGalleryViewModel::newestFirst(QList<EventMedia> listed, QList<EventMedia> local) {
    // Each date is read once; a text that does not parse counts as the
    // item's own fixed fallback moment, so the order is consistent.
    const qsizetype listedCount = listed.size();
    std::vector<std::pair<qint64, qsizetype>> keys;
    keys.reserve(size_t(listedCount + local.size()));
    for (qsizetype i = 0; i < listedCount; ++i) keys.emplace_back(std::as_const(listed)[i].createdAtMoment(), i);
    for (qsizetype i = 0; i < local.size(); ++i)
        keys.emplace_back(std::as_const(local)[i].createdAtMoment(), listedCount + i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Gathered into a list of the final size, each entry moved once.
    QList<EventMedia> sorted;
    sorted.reserve(qsizetype(keys.size()));
    for (const auto& [moment, index] : keys)
        sorted.append(std::move(index < listedCount ? listed[index] : local[index - listedCount]));
    return sorted;
}

void DeviceGalleryViewModel::sortNewestFirst(QList<EventMedia>& items) { items = newestFirst(std::move(items), {}); }

struct DeviceGalleryViewModel::LocalCaptures {
    struct Made {
        BoothMedia source;
        EventMedia item;
        QByteArray fileName;   // the file's name in the folder, encoded once for the presence check
    };
    QString directory;
    QHash<QUuid, Made> made;
};

QList<EventMedia> DeviceGalleryViewModel::mergedWithLocal(QList<EventMedia> remote, const QString& eventID) const {
    // An entry made earlier is reused while its capture record, the queue's
    // folder and the file's presence are unchanged.
    if (!m_localCaptures) m_localCaptures = std::make_shared<LocalCaptures>();
    LocalCaptures& cache = *m_localCaptures;
    const QList<BoothMedia>& queued = uploadQueue().items();
    if (!queued.isEmpty()) {
        const QString directory = BoothMedia::pendingUploadsDirectory();
        if (directory != cache.directory) {
            cache.made.clear();
            cache.directory = directory;
        }
    }
    // The ids this event's queued captures would have (an entry made earlier
    // already holds it), marked where the service already lists them: the
    // few queued ids are looked up, rather than every listed one stored.
    struct Candidate {
        const BoothMedia* local;
        const LocalCaptures::Made* made;   // the reusable entry, if any
        QString key;
    };
    QHash<QString, bool> listed;
    std::vector<Candidate> candidates;
    for (const BoothMedia& local : queued) {
        if (local.eventServerID != eventID) continue;
        const auto found = cache.made.constFind(local.id);
        const LocalCaptures::Made* made = found != cache.made.constEnd() && found->source == local ? &*found : nullptr;
        QString key = made ? made->item.id : local.serverMediaID ? *local.serverMediaID : uuidText(local.id);
        listed.insert(key, false);
        candidates.push_back({&local, made, std::move(key)});
    }
    if (!listed.isEmpty()) {
        for (const EventMedia& item : std::as_const(remote))
            if (const auto at = listed.find(item.id); at != listed.end()) *at = true;
    }
    QList<EventMedia> local;
    local.reserve(qsizetype(candidates.size()));
    std::optional<FolderListing> present;   // read once, when an entry made earlier is checked
    std::vector<std::pair<QUuid, LocalCaptures::Made>> madeNow;
    QSet<QUuid> seen;
    for (const Candidate& candidate : candidates) {
        if (listed.value(candidate.key)) continue;
        seen.insert(candidate.local->id);
        if (candidate.made) {
            if (!present) present.emplace(cache.directory);
            if (present->contains(candidate.made->fileName)) local.append(candidate.made->item);
            continue;
        }
        std::optional<EventMedia> item = EventMedia::make(*candidate.local);
        if (!item) continue;
        const QString path = item->localFileURL->toLocalFile();
        madeNow.emplace_back(candidate.local->id,
                             LocalCaptures::Made{*candidate.local, *item, QFile::encodeName(path.mid(path.lastIndexOf(u'/') + 1))});
        local.append(std::move(*item));
    }
    // The candidates point into the cache: it changes once they are done.
    for (auto& [id, made] : madeNow) cache.made.insert(id, std::move(made));
    // Captures that left the queue leave the cache.
    for (auto it = cache.made.begin(); cache.made.size() > seen.size() && it != cache.made.end();)
        it = seen.contains(it.key()) ? std::next(it) : cache.made.erase(it);
    return newestFirst(std::move(remote), std::move(local));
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
        self->setAllItems(self->mergedWithLocal(std::move(*remote), eventID));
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
        merged = self->mergedWithLocal(std::move(*remote), eventID);
    } else {
        // Keep what the service gave last time and recompute the local part.
        QList<EventMedia> kept;
        for (const EventMedia& item : self->m_allItems)
            if (!item.localFileURL) kept.append(item);
        merged = self->mergedWithLocal(std::move(kept), eventID);
    }
    if (sameIds(merged, self->m_allItems)) co_return;
    self->setAllItems(std::move(merged));
    self->m_loadError.reset();
    Q_EMIT self->listChanged();
}
