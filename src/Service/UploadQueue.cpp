/*
 * Keeps captured media on disk until the server has it, and sends it chunk by chunk, one item at a
 * time. enqueue() stores the file and its record, then starts processQueue(), which takes each
 * waiting item through upload() and sendChunk() and saves the new status. Later runs come from the
 * network returning and from a wake timer. `m_lastRejectedStatus` carries the latest HTTP
 * rejection from sendChunk() up to processQueue(), which uses it to tell an item to give up from
 * one to retry. The coroutines check a QPointer after they resume, because the queue may be gone
 * by then.
 */
#include "UploadQueue.h"

#include "Core/AppPaths.h"
#include "Core/DebugLog.h"
#include "Core/Json.h"
#include "Core/PathSegment.h"
#include "Core/UuidText.h"
#include "Platform/KeychainStore.h"
#include "Platform/NetworkPathMonitor.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/OfflineCache.h"
#include "Service/UploadConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

namespace {

// What a run picks up. Items that are uploading, uploaded or abandoned are passed over.
bool isRetryable(BoothMedia::Status status) {
    return status == BoothMedia::Status::pending || status == BoothMedia::Status::failed;
}

}  // namespace

// The saved records are loaded before the triggers start, so that the first run finds them. The
// connection is a child of the queue: destroying the queue destroys it too, which cancels a
// request under way.
UploadQueue::UploadQueue(APIClient* client, Timing timing, QObject* parent)
    : QObject(parent), m_client(client), m_timing(timing), m_connection(new UploadConnection(this)) {
    loadQueue();
    startAutoRetry();
}

UploadQueue::~UploadQueue() = default;

UploadQueue& UploadQueue::shared() {
    // Owned by the application object, which should therefore exist before the first call.
    static UploadQueue* instance = new UploadQueue(nullptr, Timing(), QCoreApplication::instance());
    return *instance;
}

APIClient& UploadQueue::client() const { return m_client ? *m_client : APIClient::shared(); }

QString UploadQueue::queueFileURL() {
    return AppPaths::applicationSupport() + QStringLiteral("/upload-queue.json");
}

// The pointer leads into `m_items` and holds only until the list changes, so it has to be looked
// up again after every co_await. An unknown id gives null.
BoothMedia* UploadQueue::find(const QUuid& id) {
    for (BoothMedia& item : m_items)
        if (item.id == id) return &item;
    return nullptr;
}

const BoothMedia* UploadQueue::find(const QUuid& id) const {
    for (const BoothMedia& item : m_items)
        if (item.id == id) return &item;
    return nullptr;
}

void UploadQueue::loadQueue() {
    const QString path = queueFileURL();
    QFile file(path);
    // No file means nothing was ever saved, and the queue starts empty.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Moved aside rather than overwritten by the next save; the capture
        // files in PendingUploads stay where they are.
        keepAside(path, /*move=*/true);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    QList<BoothMedia> items;
    // Text that is not a JSON array yields no records at all; the copy made below then holds
    // everything the file had.
    bool damaged = error.error != QJsonParseError::NoError || !document.isArray();
    if (!damaged) {
        // A record that cannot be read is skipped; the others stay queued.
        for (const QJsonValue& element : document.array()) {
            try {
                if (!element.isObject()) throw DecodingError(QString(), QStringLiteral("not an object"));
                BoothMedia media = BoothMedia::fromJson(element.toObject());
                // Nothing is being sent while the queue loads, so this status is left from a run
                // that was cut short. A run skips uploading items, and without this change the
                // item would never be sent.
                if (media.status == BoothMedia::Status::uploading) media.status = BoothMedia::Status::pending;
                items.append(media);
            } catch (const DecodingError&) {
                damaged = true;
            }
        }
    }
    // A copy keeps every record the next save would lose.
    if (damaged) keepAside(path, /*move=*/false);
    m_items = items;
}

void UploadQueue::keepAside(const QString& path, bool move) {
    const QString aside = OfflineCache::unusedAsidePath(path);
    // A file that could not be opened cannot be copied by reading it either, so it is renamed. A
    // readable one is copied and stays in place until the next save replaces it.
    const bool kept = move ? QFile::rename(path, aside) : QFile::copy(path, aside);
    DebugLog::log(kept ? QStringLiteral("DEBUG: UploadQueue could not read every record of %1; kept it as %2")
                             .arg(QFileInfo(path).fileName(), QFileInfo(aside).fileName())
                       : QStringLiteral("DEBUG: UploadQueue could not read %1 and could not keep a copy of it")
                             .arg(QFileInfo(path).fileName()));
}

void UploadQueue::saveQueue() {
    QJsonArray array;
    // The whole list is written every time, uploaded and abandoned records included, so their
    // status and server ids survive a restart.
    for (const BoothMedia& item : m_items) array.append(item.toJson());
    AppPaths::ensureDirectory(AppPaths::applicationSupport());
    OfflineCache::writeFileAtomically(queueFileURL(), QJsonDocument(array).toJson(QJsonDocument::Compact));
}

BoothMedia UploadQueue::enqueue(const QByteArray& data, const QString& mediaType, const QString& fileExtension,
                                const QString& eventServerID, const QString& sessionID, const QDateTime& capturedAt,
                                bool isOriginal, bool keepLocalCopy, bool isBoomerang,
                                const std::optional<QString>& templateID) {
    BoothMedia media;
    media.id = QUuid::createUuid();
    media.eventServerID = eventServerID;
    media.mediaType = mediaType;
    media.fileExtension = fileExtension;
    media.status = BoothMedia::Status::pending;
    media.createdAt = QDateTime::currentDateTimeUtc();
    media.sessionID = sessionID;
    media.capturedAt = capturedAt;
    media.isBoomerang = isBoomerang;
    media.templateID = templateID;
    media.isOriginal = isOriginal;
    media.keepLocalCopy = keepLocalCopy;

    QString error;
    // The file is written before the record is saved, so a stored record does not point to a file
    // still to come. A failed write is logged and the record is queued all the same.
    if (!OfflineCache::writeFileAtomically(media.localFileURL(), data, &error)) {
        DebugLog::log(QStringLiteral("DEBUG: UploadQueue failed to persist %1 to disk: %2").arg(uuidText(media.id), error));
    }
    m_items.append(media);
    saveQueue();
    Q_EMIT itemsChanged();
    DebugLog::log(QStringLiteral("DEBUG: UploadQueue enqueued %1 (%2, %3 bytes) for event %4")
                      .arg(uuidText(media.id), mediaType)
                      .arg(data.size())
                      .arg(eventServerID));
    // Started on a later turn, so the caller has the returned record before sending begins. If a
    // run is already going, this call ends at once and the item waits for the next trigger.
    QTimer::singleShot(0, this, [this] { processQueue(); });
    return media;
}

QCoro::Task<void> UploadQueue::processQueue() {
    // One run at a time: the connection takes one request at a time, and `m_lastRejectedStatus`
    // has room for one item's result. Each way out that leaves the queue alive has to clear the
    // flag, or no run would start again.
    if (m_isProcessing) co_return;
    m_isProcessing = true;
    QPointer<UploadQueue> self(this);

    // Read once and used for the whole run. Without a token no item changes status, so all of them
    // stay ready for a later run.
    const std::optional<QString> token = KeychainStore::get(QString::fromLatin1(AuthService::tokenKey));
    if (!token) {
        qsizetype waiting = 0;
        for (const BoothMedia& item : m_items) waiting += isRetryable(item.status) ? 1 : 0;
        DebugLog::log(QStringLiteral("DEBUG: UploadQueue.processQueue aborted — no auth token, %1 item(s) left waiting")
                          .arg(waiting));
        m_isProcessing = false;
        co_return;
    }

    // Ids and not pointers, because the list can grow or be emptied while an upload is awaited.
    // Items added meanwhile are not in this run.
    QList<QUuid> snapshot;
    for (const BoothMedia& item : m_items) snapshot.append(item.id);

    for (const QUuid& id : snapshot) {
        if (!self) co_return;
        BoothMedia* item = self->find(id);
        if (!item || !isRetryable(item->status)) continue;
        // Saved before sending; if the program ends during the upload, loadQueue() turns the
        // status back to pending.
        item->status = BoothMedia::Status::uploading;
        self->saveQueue();
        Q_EMIT self->itemsChanged();
        // Cleared for each item. One that fails without any answer, for example because its file
        // cannot be opened, would otherwise be judged by the previous item's 404.
        self->m_lastRejectedStatus.reset();

        // A copy, since `item` may not survive the wait.
        const BoothMedia sent = *item;
        const UploadResult result = co_await self->upload(sent, *token);
        if (!self) co_return;
        item = self->find(id);
        // cancelAll() removed the record during the upload, so there is nothing left to update.
        if (!item) continue;

        if (result.success) {
            item->status = BoothMedia::Status::uploaded;
            // These may be empty even on success, when no accepted answer described the media.
            item->serverMediaID = result.mediaID;
            item->serverMediaURL = result.mediaURL;
            item->shareURL = result.shareURL;
            if (!item->keepLocalCopy) QFile::remove(item->localFileURL());
            DebugLog::log(QStringLiteral("DEBUG: UploadQueue %1 uploaded successfully, serverMediaID=%2")
                              .arg(uuidText(id), result.mediaID.value_or(QStringLiteral("nil"))));
        } else if (self->m_lastRejectedStatus == 404) {
            // Only the last attempt counts: 500, 500, 404 ends here, while 404, 404 and then a
            // timeout leaves the item failed and due for another try. An abandoned item is not
            // tried again, so its file goes as well.
            item->status = BoothMedia::Status::abandoned;
            QFile::remove(item->localFileURL());
            DebugLog::log(QStringLiteral("DEBUG: UploadQueue %1 abandoned: the server no longer has event %2 (404)")
                              .arg(uuidText(id), item->eventServerID));
        } else {
            item->status = BoothMedia::Status::failed;
            DebugLog::log(QStringLiteral("DEBUG: UploadQueue %1 FAILED after all chunk retries").arg(uuidText(id)));
        }
        self->saveQueue();
        Q_EMIT self->itemsChanged();
    }
    if (self) self->m_isProcessing = false;
}

// Takes its arguments by value because the coroutine keeps using them across its waits. Every
// failure comes back as `success` false; the reason is left in the log and in
// `m_lastRejectedStatus`.
QCoro::Task<UploadQueue::UploadResult> UploadQueue::upload(BoothMedia item, QString token) {
    QPointer<UploadQueue> self(this);
    UploadResult kept;
    const QString path = item.localFileURL();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) co_return kept;
    // The size decides before anything is read; the read is bounded too, in
    // case the file grows in between.
    const qint64 limit = chunkSize * maxChunkCount;
    if (file.size() > limit) {
        reportTooLarge(item, file.size());
        co_return kept;
    }
    // One byte more than allowed is asked for, so a file that grew past the limit shows up as too
    // large and is not silently cut off.
    const QByteArray bytes = file.read(limit + 1);
    file.close();
    if (bytes.size() > limit) {
        reportTooLarge(item, bytes.size());
        co_return kept;
    }
    // Rounds up. With 524288-byte chunks, 1300000 bytes give (1300000 + 524287) / 524288 = 3. An
    // empty file would give 0, and the maximum turns that into one empty chunk.
    const qint64 chunkCount = std::max<qint64>(1, (bytes.size() + chunkSize - 1) / chunkSize);

    for (qint64 index = 0; index < chunkCount; ++index) {
        // mid() stops at the end of the data, so in the same example the third chunk starts at
        // 1048576 and holds 251424 bytes.
        const QByteArray chunk = bytes.mid(index * chunkSize, chunkSize);
        std::optional<UploadResult> accepted;
        // Chunks go strictly in order, each with up to three attempts. If one uses them up the
        // whole upload fails, and a later run begins again at chunk 0.
        for (int attempt = 0; attempt < 3 && !accepted; ++attempt) {
            if (attempt > 0) {
                co_await QCoro::sleepFor(attempt == 1 ? m_timing.firstRetryWait : m_timing.secondRetryWait);
                if (!self) co_return UploadResult{};
            }
            UploadResult result = co_await sendChunk(chunk, item, index, chunkCount, token);
            if (!self) co_return UploadResult{};
            if (result.success) accepted = result;
        }
        if (!accepted) co_return UploadResult{};
        // Any chunk's answer may carry these values. A later one replaces an earlier one only
        // where it has something to say, so an answer without them erases nothing.
        if (accepted->mediaID) kept.mediaID = accepted->mediaID;
        if (accepted->mediaURL) kept.mediaURL = accepted->mediaURL;
        if (accepted->shareURL) kept.shareURL = accepted->shareURL;
    }
    kept.success = true;
    co_return kept;
}

QCoro::Task<UploadQueue::UploadResult> UploadQueue::sendChunk(QByteArray chunk, BoothMedia item, qint64 chunkIndex,
                                                              qint64 chunkCount, QString token) {
    QPointer<UploadQueue> self(this);
    UploadResult result;
    const std::optional<QUrl> url = APIClient::makeURL(
        client().base(), QStringLiteral("device/events/") + PathSegment::encode(item.eventServerID) +
                             QStringLiteral("/media"));
    if (!url) {
        // No request was made, so an earlier attempt's status must not decide what becomes of the
        // item.
        m_lastRejectedStatus.reset();
        DebugLog::log(QStringLiteral("DEBUG: UploadQueue chunk %1/%2 for %3 failed: invalid event id")
                          .arg(chunkIndex + 1)
                          .arg(chunkCount)
                          .arg(uuidText(item.id)));
        co_return result;
    }
    UploadConnection::Headers headers{
        {"Authorization", "Bearer " + token.toUtf8()},
        {"X-Media-Id", uuidText(item.id).toUtf8()},
        {"X-Media-Type", item.mediaType.toUtf8()},
        {"X-Chunk-Index", QByteArray::number(chunkIndex)},
        {"X-Chunk-Count", QByteArray::number(chunkCount)},
        {"X-Session-Id", item.sessionID.toUtf8()},
        {"X-Captured-At", Json::isoString(item.capturedAt).toUtf8()},
        {"X-Is-Original", item.isOriginal ? "true" : "false"},
    };
    if (item.isBoomerang) headers.emplaceBack("X-Is-Boomerang", "true");
    if (item.templateID) headers.emplaceBack("X-Template-Id", item.templateID->toUtf8());
    headers.emplaceBack("Content-Type", "application/octet-stream");

    const HttpOutcome outcome = co_await m_connection->post(*url, headers, chunk, m_timing.chunkTimeout);
    if (!self) co_return result;
    const QString where = QStringLiteral("%1/%2 for %3").arg(chunkIndex + 1).arg(chunkCount).arg(uuidText(item.id));
    if (outcome.failure) {
        // Only the latest answer decides; a transport failure is no answer.
        m_lastRejectedStatus.reset();
        DebugLog::log(QStringLiteral("DEBUG: UploadQueue chunk %1 failed: %2").arg(where, outcome.failure->description));
        co_return result;
    }
    // Redirects are not followed, so a 302 is a rejection, and so is the status -1 of an answer
    // that is not HTTP.
    if (outcome.status < 200 || outcome.status > 299) {
        m_lastRejectedStatus = outcome.status;
        const QString text = QString::fromUtf8(outcome.body);
        // Invalid bytes turn into replacement characters when decoded, so encoding the text again
        // gives different bytes: a lone 0xFF comes back as three. Only a body that survives the
        // round trip is logged as text.
        const QString body = text.toUtf8() == outcome.body
                                 ? text
                                 : QStringLiteral("<non-utf8 body, %1 bytes>").arg(outcome.body.size());
        DebugLog::log(QStringLiteral("DEBUG: UploadQueue chunk %1 rejected: HTTP %2, body: %3")
                          .arg(where)
                          .arg(outcome.status)
                          .arg(body));
        co_return result;
    }
    m_lastRejectedStatus.reset();
    result.success = true;
    // The 2xx status alone makes the chunk accepted. A body that is not JSON gives an empty object
    // here, and the result simply carries no ids.
    const QJsonDocument document = QJsonDocument::fromJson(outcome.body);
    const QJsonValue media = document.object().value(QStringLiteral("media"));
    if (media.isObject()) {
        const QJsonObject info = media.toObject();
        // Id and URL are taken only as a pair, and the share link only along with them.
        if (info.value(QStringLiteral("id")).isString() && info.value(QStringLiteral("url")).isString()) {
            result.mediaID = info.value(QStringLiteral("id")).toString();
            result.mediaURL = info.value(QStringLiteral("url")).toString();
            if (info.value(QStringLiteral("shareUrl")).isString())
                result.shareURL = info.value(QStringLiteral("shareUrl")).toString();
        }
    }
    co_return result;
}

void UploadQueue::reportTooLarge(const BoothMedia& item, qint64 size) {
    // Tried again in every run; said once.
    if (m_reportedTooLarge.contains(item.id)) return;
    // Held in memory only, so the message appears once per item in each run of the program.
    m_reportedTooLarge.insert(item.id);
    DebugLog::log(QStringLiteral("DEBUG: UploadQueue %1 is too large to upload (%2 bytes, more than %3 chunks)")
                      .arg(uuidText(item.id))
                      .arg(size)
                      .arg(maxChunkCount));
}

// Drops everything but the uploaded records, together with the files. It does not stop a request
// under way; processQueue() finds the record missing when that returns and ignores the result.
void UploadQueue::cancelAll() {
    QList<BoothMedia> kept;
    for (const BoothMedia& item : m_items) {
        if (item.status == BoothMedia::Status::uploaded) kept.append(item);
        else QFile::remove(item.localFileURL());
    }
    m_items = kept;
    saveQueue();
    Q_EMIT itemsChanged();
}

std::optional<BoothMedia::Status> UploadQueue::status(const QUuid& id) const {
    const BoothMedia* item = find(id);
    return item ? std::optional(item->status) : std::nullopt;
}

std::optional<QString> UploadQueue::serverMediaID(const QUuid& id) const {
    const BoothMedia* item = find(id);
    // Empty both for an unknown id and for an item the server has given no id yet.
    return item ? item->serverMediaID : std::nullopt;
}

std::optional<QString> UploadQueue::serverMediaURL(const QUuid& id) const {
    const BoothMedia* item = find(id);
    return item ? item->serverMediaURL : std::nullopt;
}

std::optional<QString> UploadQueue::shareURL(const QUuid& id) const {
    const BoothMedia* item = find(id);
    return item ? item->shareURL : std::nullopt;
}

void UploadQueue::networkPathChanged(bool usable) {
    if (!usable) {
        m_wasOnline = false;
        return;
    }
    // Only the change from offline to usable starts a run; further reports of a usable path, such
    // as a switch of interface, do nothing.
    if (m_wasOnline) return;
    m_wasOnline = true;
    processQueue();
}

void UploadQueue::startAutoRetry() {
    auto* monitor = new NetworkPathMonitor(this);
    connect(monitor, &NetworkPathMonitor::pathUpdated, this,
            [this](const NetworkPath& path) { networkPathChanged(path.satisfied); });
    monitor->start();
    m_wakeTimer = new QTimer(this);
    // Single shot, because wake() starts it again only after its run has ended, so a long upload
    // does not pile up wakeups.
    m_wakeTimer->setSingleShot(true);
    m_wakeTimer->setInterval(m_timing.wakeInterval);
    connect(m_wakeTimer, &QTimer::timeout, this, [this] { wake(); });
    m_wakeTimer->start();
}

QCoro::Task<void> UploadQueue::wake() {
    QPointer<UploadQueue> self(this);
    m_wakeups += 1;
    bool anyPending = false;
    bool anyFailed = false;
    for (const BoothMedia& item : m_items) {
        anyPending = anyPending || item.status == BoothMedia::Status::pending;
        anyFailed = anyFailed || item.status == BoothMedia::Status::failed;
    }
    // Pending items are tried at every wakeup, but when only failed ones remain, just wakeups 10,
    // 20, 30 and so on start a run. A run started for a pending item takes the failed ones along,
    // since both are retryable.
    if (anyPending || (anyFailed && m_wakeups % 10 == 0)) co_await processQueue();
    // The wait may have outlived the queue, and the timer with it.
    if (self) self->m_wakeTimer->start();
}
