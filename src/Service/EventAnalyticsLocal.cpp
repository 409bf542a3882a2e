#include "EventAnalytics.h"

#include "Core/Json.h"
#include "Model/BoothMedia.h"
#include "Service/OfflineOutbox.h"
#include "Service/UploadQueue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The records the upload queue's file holds now, read without changing
// anything (records that cannot be read are left out; the queue itself sets
// a damaged file aside when it loads).
QList<BoothMedia> analyticsQueuedCaptures() {
    QFile file(UploadQueue::queueFileURL());
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QList<BoothMedia> items;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject()) continue;
        try {
            items.append(BoothMedia::fromJson(element.toObject()));
        } catch (const DecodingError&) {
        }
    }
    return items;
}

}  // namespace

EventAnalytics::LocalActivity EventAnalytics::localActivity(const QString& eventID) {
    LocalActivity local;
    const OfflineOutbox::PendingActivity pending = OfflineOutbox::pendingActivity(eventID);
    local.prints = pending.prints;
    for (auto it = pending.shares.cbegin(); it != pending.shares.cend(); ++it) local.sharesByMethod.insert(it.key(), it.value());
    // Captures of the event still waiting to reach the service; originals
    // are not counted.
    for (const BoothMedia& media : analyticsQueuedCaptures()) {
        if (media.eventServerID != eventID || media.isOriginal) continue;
        if (media.status != BoothMedia::Status::pending && media.status != BoothMedia::Status::uploading &&
            media.status != BoothMedia::Status::failed)
            continue;
        if (media.mediaType == QLatin1String("gif"))
            ++local.gifs;
        else if (media.mediaType == QLatin1String("video"))
            ++(media.isBoomerang ? local.boomerangs : local.videos);
        else
            ++local.photos;
    }
    return local;
}
