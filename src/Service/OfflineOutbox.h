#pragma once

#include "Core/AnyEncodable.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace QCoro {
template <typename T> class Task;
}

// What the device could not send while the service was out of reach:
// settings fields changed offline, per event, and fire-and-forget reports, in
// order. Both survive restarts in files of the offline folder
// ("pending-event-changes.json", "pending-activity.json"), which exist only
// while their queue is not empty and are written atomically.
//
// A namespace: no instances. One lock guards the in-memory copies and every
// read-modify-write of the files.
namespace OfflineOutbox {

// Adds changed fields of an event; newer values replace older ones.
void queue(const QString& eventID, const QJsonObject& fields);

// The (decoded) event id of a path of exactly the form device/events/<id>.
std::optional<QString> eventID(const QString& path);

// The answer bytes with the event's pending changes laid over the event
// document held under "event". Only members the document already has are
// replaced; settings keys that the document spells differently are mapped.
QByteArray overlay(const QByteArray& bytes, const QString& eventID);

// The document member a settings body key updates, and how.
struct DocumentKey {
    QString member;
    // The body sends ids ("templateIds") where the document holds records
    // ("templates"); the overlay picks the document's own records by id.
    enum class Kind { same, recordList, record } kind = Kind::same;
};
DocumentKey documentKey(const QString& bodyKey);

// POSTs a report now; when the service is out of reach, keeps it for the
// replay. Never fails towards the caller.
QCoro::Task<void> report(QString path, AnyEncodable body, QString token);

struct PendingActivity {
    int prints = 0;
    QHash<QString, int> shares;
};
PendingActivity pendingActivity(const QString& eventID);

// Sends the pending activity first, in order, then one PATCH per event with
// pending changes, on the plain session. Never fails towards the caller.
QCoro::Task<void> flush();

// Snapshots for the replay and for tests.
QHash<QString, QJsonObject> pendingChanges();
QList<QJsonObject> pendingPosts();

// Empties both queues and deletes both files (sign-out).
void clearAll();

// Drops the in-memory copies so that the next use reads the files again, as
// a restarted process would.
void reloadFromDisk();

QString changesFilePath();
QString activityFilePath();

}  // namespace OfflineOutbox
