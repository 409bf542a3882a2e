/*
 * Keeps what could not reach the service yet: changed event fields, merged per event, and posts,
 * in the order they failed. queue() and report() add to them, while overlay() and
 * pendingActivity() work them into what is shown meanwhile. Each kind has one JSON file and a copy
 * in memory that is read on first use and replaced together with the file. The Store functions do
 * no locking themselves, so their callers hold Store::lock() around each load and the store that
 * follows it.
 */
#include "OfflineOutbox.h"

#include "Core/AppPaths.h"
#include "Core/DebugLog.h"
#include "Core/PathSegment.h"
#include "Service/APIClient.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutboxStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>

namespace OfflineOutbox {

namespace Store {

// Guards both memory copies and both files. The mutex is not recursive, so a function that holds
// it must not call another that takes it, such as pendingPosts().
QMutex& lock() {
    static QMutex mutex;
    return mutex;
}

namespace {

// No value means the file has not been read yet; an empty hash means it was read and nothing is
// pending. cachedPosts() makes the same distinction.
std::optional<QHash<QString, QJsonObject>>& cached() {
    static std::optional<QHash<QString, QJsonObject>> value;
    return value;
}

std::optional<QList<QJsonObject>>& cachedPosts() {
    static std::optional<QList<QJsonObject>> value;
    return value;
}

// Keeps an unreadable file beside the real one instead of letting the next
// store overwrite it, and says so in the log.
void setAside(const QString& path, const QString& why) {
    const QString aside = OfflineCache::unusedAsidePath(path);
    DebugLog::log(QFile::copy(path, aside)
                      ? QStringLiteral("DEBUG: OfflineOutbox kept a copy of an unreadable file (%1) as %2")
                            .arg(why, QFileInfo(aside).fileName())
                      : QStringLiteral("DEBUG: OfflineOutbox could not keep a copy of an unreadable file (%1)").arg(why));
}

// A missing file is the normal empty state and gives a null document with `unreadable` false. A
// file that cannot be opened or parsed sets the flag, which tells the callers to keep a copy.
QJsonDocument readDocument(const QString& path, bool* unreadable) {
    *unreadable = false;
    QFile file(path);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        *unreadable = true;
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) *unreadable = true;
    return document;
}

}  // namespace

// Returns a reference into the shared copy, valid only while the lock is held.
QHash<QString, QJsonObject>& load() {
    if (!cached()) {
        QHash<QString, QJsonObject> changes;
        bool unreadable = false;
        const QJsonDocument document = readDocument(changesFilePath(), &unreadable);
        if (!unreadable && document.isObject()) {
            const QJsonObject object = document.object();
            for (auto it = object.begin(); it != object.end(); ++it) {
                // One bad entry does not cost the others: from {"7": {"name": "A"}, "8": 3} the
                // change for 7 is kept, and the whole file is still set aside because of 8.
                if (it.value().isObject()) changes.insert(it.key(), it.value().toObject());
                else unreadable = true;
            }
        } else if (!unreadable && !document.isNull()) {
            // Valid JSON of the wrong shape, such as an array, counts as unreadable too; a null
            // document is just the missing file.
            unreadable = true;
        }
        // The copy is made now because the next store() replaces or removes the file with only the
        // entries that were understood.
        if (unreadable) setAside(changesFilePath(), QStringLiteral("pending event changes"));
        cached() = std::move(changes);
    }
    return *cached();
}

void store(const QHash<QString, QJsonObject>& changes) {
    // Memory is updated before the disk, so a change stays pending for this run even when the
    // write fails.
    cached() = changes;
    AppPaths::ensureDirectory(OfflineCache::root());
    // With nothing pending the file is removed, which readDocument() later reads as the empty
    // state.
    if (changes.isEmpty()) {
        QFile::remove(changesFilePath());
        return;
    }
    QJsonObject object;
    for (auto it = changes.begin(); it != changes.end(); ++it) object.insert(it.key(), it.value());
    OfflineCache::writeFileAtomically(changesFilePath(), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QList<QJsonObject>& loadPosts() {
    if (!cachedPosts()) {
        QList<QJsonObject> posts;
        bool unreadable = false;
        const QJsonDocument document = readDocument(activityFilePath(), &unreadable);
        if (!unreadable && document.isArray()) {
            for (const QJsonValue& element : document.array()) {
                bool good = element.isObject();
                if (good) {
                    const QJsonObject entry = element.toObject();
                    // report() writes only string members, so an entry with any other value, such
                    // as {"path": "x", "body": 5}, is left out and the file set aside.
                    for (auto it = entry.begin(); it != entry.end(); ++it) good = good && it.value().isString();
                }
                if (good) posts.append(element.toObject());
                else unreadable = true;
            }
        } else if (!unreadable && !document.isNull()) {
            unreadable = true;
        }
        if (unreadable) setAside(activityFilePath(), QStringLiteral("pending activity"));
        cachedPosts() = std::move(posts);
    }
    return *cachedPosts();
}

void storePosts(const QList<QJsonObject>& posts) {
    cachedPosts() = posts;
    AppPaths::ensureDirectory(OfflineCache::root());
    if (posts.isEmpty()) {
        QFile::remove(activityFilePath());
        return;
    }
    QJsonArray array;
    for (const QJsonObject& post : posts) array.append(post);
    OfflineCache::writeFileAtomically(activityFilePath(), QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The next load() and loadPosts() read the files again.
void forget() {
    cached().reset();
    cachedPosts().reset();
}

}  // namespace Store

QString changesFilePath() { return OfflineCache::root() + QStringLiteral("/pending-event-changes.json"); }
QString activityFilePath() { return OfflineCache::root() + QStringLiteral("/pending-activity.json"); }

// Merges field by field, the newer value winning: pending {"name": "A", "size": 1} and new
// {"name": "B"} give {"name": "B", "size": 1}. A nested object is replaced whole, not merged.
void queue(const QString& eventID, const QJsonObject& fields) {
    QMutexLocker lock(&Store::lock());
    // This is a copy of the map, so the shared one changes only through store(), together with the
    // file.
    QHash<QString, QJsonObject> changes = Store::load();
    QJsonObject pending = changes.value(eventID);
    for (auto it = fields.begin(); it != fields.end(); ++it) pending.insert(it.key(), it.value());
    changes.insert(eventID, pending);
    Store::store(changes);
}

// Only the path of an event itself matches: "device/events/7" gives "7", while
// "device/events/7/activity" has four pieces and gives nothing.
std::optional<QString> eventID(const QString& path) {
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() != 3 || pieces.at(0) != QLatin1String("device") || pieces.at(1) != QLatin1String("events"))
        return std::nullopt;
    return PathSegment::decode(pieces.at(2));
}

// Tells under which member the event document shows a field of the request body, and in what form.
// "templateIds" is a list of ids in the body but a list of records under "templates"; a key not in
// the table keeps its name and its value.
DocumentKey documentKey(const QString& bodyKey) {
    using Kind = DocumentKey::Kind;
    static const QHash<QString, DocumentKey> differing = {
        {QStringLiteral("attractScreenId"), {QStringLiteral("attractScreen"), Kind::record}},
        {QStringLiteral("stickerSetId"), {QStringLiteral("stickerSet"), Kind::record}},
        {QStringLiteral("templateIds"), {QStringLiteral("templates"), Kind::recordList}},
        {QStringLiteral("aiPromptIds"), {QStringLiteral("aiPrompts"), Kind::recordList}},
        {QStringLiteral("filterIds"), {QStringLiteral("filters"), Kind::recordList}},
    };
    return differing.value(bodyKey, DocumentKey{bodyKey, Kind::same});
}

namespace {

// Gives "" when the value is not an object or its id is not a string.
QString recordID(const QJsonValue& record) {
    return record.toObject().value(QStringLiteral("id")).toString();
}

// Lays one pending body field over the document. A field whose member the
// document lacks is not added.
void applyField(QJsonObject& event, const QString& bodyKey, const QJsonValue& value) {
    const DocumentKey target = documentKey(bodyKey);
    if (!event.contains(target.member)) return;
    switch (target.kind) {
    case DocumentKey::Kind::same:
        event.insert(target.member, value);
        return;
    case DocumentKey::Kind::record:
        // The document holds the whole record while the body sends only its
        // id; a record the document does not hold cannot be made up from an
        // id, so the document keeps its own until the service answers.
        return;
    case DocumentKey::Kind::recordList: {
        if (!value.isArray() || !event.value(target.member).isArray()) return;
        const QJsonArray records = event.value(target.member).toArray();
        QJsonArray chosen;
        // The result follows the order of the ids, not of the document: records a, b, c with ids
        // [c, a] become [c, a]. With ids [c, d] only one of two is found, so the list stays as it
        // was.
        for (const QJsonValue& id : value.toArray()) {
            for (const QJsonValue& record : records) {
                if (record.isObject() && recordID(record) == id.toString()) {
                    chosen.append(record);
                    break;
                }
            }
        }
        // Ids the document holds no record for cannot be shown; the pending
        // change still goes to the service.
        if (chosen.size() == value.toArray().size()) event.insert(target.member, chosen);
        return;
    }
    }
}

}  // namespace

// Returns the given bytes untouched when nothing is pending or they are not an object with an
// "event" object inside. Otherwise the document is encoded anew, so its spacing and member order
// may differ from the input.
QByteArray overlay(const QByteArray& bytes, const QString& eventID) {
    QJsonObject pending;
    {
        // The lock covers only the copying of the pending fields; parsing and encoding happen
        // without it.
        QMutexLocker lock(&Store::lock());
        pending = Store::load().value(eventID);
    }
    if (pending.isEmpty()) return bytes;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return bytes;
    QJsonObject outer = document.object();
    const QJsonValue eventValue = outer.value(QStringLiteral("event"));
    if (!eventValue.isObject()) return bytes;
    QJsonObject event = eventValue.toObject();
    for (auto it = pending.begin(); it != pending.end(); ++it) applyField(event, it.key(), it.value());
    outer.insert(QStringLiteral("event"), event);
    return QJsonDocument(outer).toJson(QJsonDocument::Compact);
}

// Sends a post and keeps it for later only when the network failed. The parameters come by value
// because they are used again after the suspension.
QCoro::Task<void> report(QString path, AnyEncodable body, QString token) {
    struct OutboxAck {
        // The content of the answer is ignored; only success or failure matters here.
        static OutboxAck fromDocument(const QJsonDocument&) { return {}; }
    };
    try {
        co_await APIClient::shared().request<OutboxAck>(path, QStringLiteral("POST"), std::nullopt, body, token);
    } catch (const APIError& error) {
        // An answer that refuses the post is not a network error, so it is not kept, and neither
        // is a request that was cancelled.
        if (error.kind() != APIError::Kind::network || error.isCancellation()) co_return;
        QJsonObject entry;
        entry.insert(QStringLiteral("path"), path);
        // The stored entry holds only strings, so the encoded body goes in as Base64, and
        // pendingActivity() decodes it again.
        entry.insert(QStringLiteral("body"), QString::fromLatin1(body.encoded().toBase64()));
        // Taken only after the request has ended. Held across the co_await, it would block every
        // other user of the outbox for as long as the request runs.
        QMutexLocker lock(&Store::lock());
        QList<QJsonObject> posts = Store::loadPosts();
        posts.append(entry);
        Store::storePosts(posts);
    }
}

PendingActivity pendingActivity(const QString& eventID) {
    QList<QJsonObject> posts;
    {
        QMutexLocker lock(&Store::lock());
        posts = Store::loadPosts();
    }
    PendingActivity activity;
    // The path may hold the id as it is or encoded, so both forms are tried. The closing slash
    // keeps event "7" from matching "device/events/70/activity".
    const QString prefix = QStringLiteral("device/events/") + eventID + QLatin1Char('/');
    const QString encodedPrefix = QStringLiteral("device/events/") + PathSegment::encode(eventID) + QLatin1Char('/');
    for (const QJsonObject& post : posts) {
        const QString path = post.value(QStringLiteral("path")).toString();
        if (!path.startsWith(prefix) && !path.startsWith(encodedPrefix)) continue;
        // An entry whose body is not valid Base64 or not a JSON object is passed over and stays in
        // the outbox.
        const auto body = QByteArray::fromBase64Encoding(post.value(QStringLiteral("body")).toString().toLatin1());
        if (!body) continue;
        const QJsonDocument document = QJsonDocument::fromJson(*body);
        if (!document.isObject()) continue;
        const QJsonObject object = document.object();
        if (path.endsWith(QLatin1String("/register-print"))) {
            const std::optional<qint64> count = Json::exactInteger(object.value(QStringLiteral("count")));
            // A post with {"count": 3} adds 3, and one without a usable whole number still stands
            // for one print.
            activity.prints += count ? int(*count) : 1;
        } else if (path.endsWith(QLatin1String("/activity")) &&
                   object.value(QStringLiteral("kind")).toString() == QLatin1String("digital_share") &&
                   object.value(QStringLiteral("method")).isString()) {
            // A method not seen before starts from zero, so two shares by "email" give 2.
            activity.shares[object.value(QStringLiteral("method")).toString()] += 1;
        }
    }
    return activity;
}

// Returned by value, so the copy is made while the lock is still held and the caller can read it
// afterwards without locking.
QHash<QString, QJsonObject> pendingChanges() {
    QMutexLocker lock(&Store::lock());
    return Store::load();
}

QList<QJsonObject> pendingPosts() {
    QMutexLocker lock(&Store::lock());
    return Store::loadPosts();
}

// Both lists go under one lock, so no other thread finds one cleared and the other not. Storing
// empty lists also removes the files.
void clearAll() {
    QMutexLocker lock(&Store::lock());
    Store::store({});
    Store::storePosts({});
}

// Drops only the memory copies; the files are read again at the next use.
void reloadFromDisk() {
    QMutexLocker lock(&Store::lock());
    Store::forget();
}

}  // namespace OfflineOutbox
