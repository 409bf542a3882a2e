// The chunked upload queue against the stand-in service (and a scripted peer
// for the failures), with the token in the real keyring.

#include "AwaitTask.h"
#include "ScriptedHttpPeer.h"
#include "ServiceFixture.h"

#include "Core/DebugLog.h"
#include "Core/UuidText.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/UploadQueue.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Status = BoothMedia::Status;
const QString tokenKey = QString::fromLatin1(AuthService::tokenKey);

// Two retry waits mean up to three tries per chunk. They are cut to 5 ms so that a failing chunk
// is settled quickly, and the hour-long wake interval keeps the timer from adding runs a test did
// not ask for.
UploadQueue::Timing quickQueue() {
    UploadQueue::Timing timing;
    timing.wakeInterval = std::chrono::hours(1);   // runs are started by the tests
    timing.firstRetryWait = 5ms;
    timing.secondRetryWait = 5ms;
    timing.chunkTimeout = 5000ms;
    return timing;
}

// The fixed seed gives the same bytes on every run, so a mismatch can be reproduced.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(1234);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char(generator.bounded(256));
    return bytes;
}

// Has to run before a queue is constructed, because the constructor loads the list file. Copies
// set aside as unreadable have a suffix of their own and are found by pattern; left behind, they
// would spoil the counts in the test of unreadable files.
void clearQueueFiles() {
    QFile::remove(UploadQueue::queueFileURL());
    QDir(BoothMedia::pendingUploadsDirectory()).removeRecursively();
    for (const QString& name : QDir(QFileInfo(UploadQueue::queueFileURL()).absolutePath())
                                   .entryList({"upload-queue.json.unreadable-*"}, QDir::Files))
        QFile::remove(QFileInfo(UploadQueue::queueFileURL()).absolutePath() + "/" + name);
}

// Flushes first so that lines logged a moment ago are in the file. A log that cannot be opened
// reads as empty.
QString logText() {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The fixed capture time carries 250 ms, while the x-captured-at header is expected in whole
// seconds, 12:30:15Z. With keepLocalCopy false, the capture file goes once the upload is accepted.
BoothMedia enqueueCapture(UploadQueue& queue, const QByteArray& bytes, const QString& event,
                          std::optional<QString> templateID = std::nullopt, bool boomerang = false,
                          bool keepLocalCopy = false) {
    return queue.enqueue(bytes, "photo", "jpg", event, "session-1",
                         QDateTime(QDate(2024, 5, 1), QTime(12, 30, 15, 250), Qt::UTC), true, keepLocalCopy, boomerang,
                         templateID);
}

// The base SetUp runs first because the token and apiBase() come from it, and the base TearDown
// runs last. The client is a member, so it outlives the queues, which are locals of the test
// bodies and hold a bare pointer to it.
class UploadQueueServiceTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        clearQueueFiles();
        ASSERT_TRUE(KeychainStore::set(token, tokenKey));
        client = std::make_unique<APIClient>(apiBase());
    }
    void TearDown() override {
        KeychainStore::remove(tokenKey);
        clearQueueFiles();
        ServiceTest::TearDown();
    }
    // Takes only the path of the URL and fetches it through the fixture's service. A wrong status
    // is recorded, but the body is returned all the same.
    QByteArray hostedBytes(const QString& url) {
        const auto response = service->send("GET", QUrl(url).path());
        EXPECT_EQ(response.status, 200);
        return response.body;
    }
    std::unique_ptr<APIClient> client;
};

// Uses a fixed token, which the peer must see as "Bearer peer-token". There is no shared client:
// each test builds its own for its peer's origin.
class UploadQueuePeerTest : public OfflineStoreTest {
protected:
    void SetUp() override {
        OfflineStoreTest::SetUp();
        clearQueueFiles();
        ASSERT_TRUE(KeychainStore::set("peer-token", tokenKey));
    }
    void TearDown() override {
        KeychainStore::remove(tokenKey);
        clearQueueFiles();
        OfflineStoreTest::TearDown();
    }
};

}  // namespace

TEST_F(UploadQueueServiceTest, AMultiChunkCaptureArrivesByteIdentical) {
    UploadQueue queue(client.get(), quickQueue());
    // Four chunks, the last one only 777 bytes long.
    const QByteArray bytes = randomBytes(3 * UploadQueue::chunkSize + 777);
    const BoothMedia media = enqueueCapture(queue, bytes, "demo-ipad");
    EXPECT_EQ(queue.status(media.id), Status::pending);
    awaitTask(queue.processQueue());   // may find the enqueue's own run under way
    // If a run was already under way, the await above may return before the upload is done, so the
    // status is what counts.
    ASSERT_TRUE(waitUntil([&] { return queue.status(media.id) == Status::uploaded; }));
    ASSERT_TRUE(queue.serverMediaURL(media.id));
    EXPECT_TRUE(queue.serverMediaID(media.id));
    EXPECT_EQ(hostedBytes(*queue.serverMediaURL(media.id)), bytes);
    EXPECT_FALSE(QFile::exists(media.localFileURL()));   // keepLocalCopy false

    // The list file holds the record with the service's answer.
    QFile file(UploadQueue::queueFileURL());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).array().first().toObject();
    EXPECT_EQ(stored.value("status"), "uploaded");
    EXPECT_EQ(stored.value("serverMediaID"), *queue.serverMediaID(media.id));
}

TEST_F(UploadQueueServiceTest, AnInterruptedRunResumesFromDiskWithNothingLost) {
    // Six chunks make the upload long enough to be caught in the uploading state.
    const QByteArray bytes = randomBytes(6 * UploadQueue::chunkSize);
    QUuid id;
    {
        auto queue = std::make_unique<UploadQueue>(client.get(), quickQueue());
        id = enqueueCapture(*queue, bytes, "demo-ipad", QStringLiteral("tmpl"), false, true).id;
        // The run starts on its own; stop the process (the queue object) while
        // the capture is on its way.
        ASSERT_TRUE(waitUntil([&] { return queue->status(id) == Status::uploading; }));
        // The state is on disk while the upload runs, so the restarted queue really does load an
        // "uploading" record.
        QFile file(UploadQueue::queueFileURL());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("\"uploading\""));
    }
    UploadQueue restarted(client.get(), quickQueue());
    ASSERT_EQ(restarted.items().size(), 1);
    // A record saved as uploading comes back as pending; otherwise no run would pick it up again.
    EXPECT_EQ(restarted.status(id), Status::pending);
    awaitTask(restarted.processQueue());
    EXPECT_EQ(restarted.status(id), Status::uploaded);
    EXPECT_EQ(hostedBytes(*restarted.serverMediaURL(id)), bytes);
    EXPECT_TRUE(QFile::exists(restarted.items().first().localFileURL()));   // keepLocalCopy
}

TEST_F(UploadQueueServiceTest, AGoneEventAbandonsTheCaptureAndNoTokenSendsNothing) {
    UploadQueue queue(client.get(), quickQueue());
    // Removed before enqueueing, so that the run the enqueue starts finds no token either.
    KeychainStore::remove(tokenKey);
    const BoothMedia lost = enqueueCapture(queue, "bytes", "no-such-event");
    awaitTask(queue.processQueue());
    // A missing token is not held against the capture: it stays pending, ready for the run that
    // follows once the token is back.
    EXPECT_EQ(queue.status(lost.id), Status::pending);
    EXPECT_TRUE(logText().contains("UploadQueue.processQueue aborted — no auth token, 1 item(s) left waiting"));

    ASSERT_TRUE(KeychainStore::set(token, tokenKey));
    awaitTask(queue.processQueue());
    ASSERT_TRUE(waitUntil([&] { return !queue.isProcessing(); }));
    EXPECT_EQ(queue.status(lost.id), Status::abandoned);
    // An abandoned capture gives up its local file too, as no later run could deliver it.
    EXPECT_FALSE(QFile::exists(lost.localFileURL()));
    EXPECT_TRUE(logText().contains(uuidText(lost.id) + " abandoned: the server no longer has event no-such-event (404)"));
}

TEST_F(UploadQueuePeerTest, ChunkHeadersAndBoundaries) {
    // A 200 with an empty body: the chunk is accepted, but no media id comes back.
    ScriptedHttpPeer peer([](const auto&) { return ScriptedHttpPeer::reply(200, ""); });
    APIClient client(QUrl(peer.origin() + "/api/v1"));
    UploadQueue queue(&client, quickQueue());
    // The edges of the chunk size: an empty capture still sends one empty chunk, 524288 bytes fit
    // exactly into one, and one byte more needs a second.
    const struct {
        qsizetype size;
        int chunks;
    } sizes[] = {{0, 1}, {524288, 1}, {524289, 2}};
    for (const auto& s : sizes) {
        // The peer keeps its requests across the loop, so each case counts from here.
        const qsizetype before = peer.requests().size();
        const BoothMedia media = enqueueCapture(queue, QByteArray(s.size, 'x'), "e/1", std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return queue.status(media.id) == Status::uploaded; })) << s.size;
        ASSERT_EQ(peer.requests().size() - before, s.chunks);
        const auto& last = peer.requests().last();
        EXPECT_EQ(last.headers.value("x-chunk-count"), QByteArray::number(s.chunks));
        EXPECT_EQ(last.headers.value("x-chunk-index"), QByteArray::number(s.chunks - 1));
        // For 524288 this gives 524287 % 524288 + 1 = 524288, a full chunk; for 524289 it gives
        // 524288 % 524288 + 1 = 1.
        EXPECT_EQ(last.body.size(), s.size == 0 ? 0 : (s.size - 1) % 524288 + 1);
        // The slash in the event id "e/1" is escaped, which keeps the id a single path segment.
        EXPECT_EQ(last.target, "/api/v1/device/events/e%2F1/media");
        EXPECT_EQ(last.headers.value("x-media-id"), uuidText(media.id).toUtf8());
        EXPECT_EQ(last.headers.value("x-captured-at"), "2024-05-01T12:30:15Z");
        EXPECT_EQ(last.headers.value("x-is-original"), "true");
        EXPECT_EQ(last.headers.value("authorization"), "Bearer peer-token");
        EXPECT_EQ(last.headers.value("content-type"), "application/octet-stream");
        // A flag that is not set is left out, not sent as "false".
        EXPECT_FALSE(last.headers.contains("x-is-boomerang"));
        EXPECT_FALSE(last.headers.contains("x-template-id"));
        EXPECT_FALSE(queue.serverMediaID(media.id));   // accepted without ids
    }
    const BoothMedia flagged = enqueueCapture(queue, "x", "e1", QStringLiteral("t-9"), true);
    ASSERT_TRUE(waitUntil([&] { return queue.status(flagged.id) == Status::uploaded; }));
    EXPECT_EQ(peer.requests().last().headers.value("x-is-boomerang"), "true");
    EXPECT_EQ(peer.requests().last().headers.value("x-template-id"), "t-9");
}

TEST_F(UploadQueuePeerTest, RetriesAChunkAndOnlyTheLatestAnswerDecidesAbandonment) {
    // Script per chunk try: "none" (no answer until the time-out), "404",
    // "503" or "ok".
    QStringList script;
    // Takes one script entry per request; once the script is used up, every further try is
    // accepted.
    ScriptedHttpPeer peer([&](const auto&) -> ScriptedHttpPeer::Answer {
        const QString next = script.isEmpty() ? QStringLiteral("ok") : script.takeFirst();
        if (next == "none") return {ScriptedHttpPeer::Action::silent, {}};
        if (next == "404") return ScriptedHttpPeer::reply(404, R"({"error":"Event not found."})");
        // Two bytes that are not valid UTF-8, for the log check at the end: the log gives their
        // count in place of the text.
        if (next == "503") return ScriptedHttpPeer::reply(503, "\xff\xfe");
        return ScriptedHttpPeer::reply(200, R"({"media":{"id":"m1","url":"https://x/m1.jpg","shareUrl":"https://x/s/m1"}})");
    });
    APIClient client(QUrl(peer.origin() + "/api/v1"));
    // Three tries per chunk, and the last answer decides. "none", "none" leaves the third try to
    // the default "ok", so it is uploaded. 404, 503, 404 ends on a 404 and is abandoned, while
    // 404, 404, 503 ends on a 503 and only fails, so it can be tried again.
    const struct {
        QStringList tries;
        Status outcome;
    } cases[] = {
        {{"none", "none"}, Status::uploaded},            // third try accepted
        {{"404", "404", "404"}, Status::abandoned},
        {{"404", "none", "none"}, Status::failed},       // a later transport failure
        {{"404", "503", "404"}, Status::abandoned},
        {{"404", "404", "503"}, Status::failed},
    };
    UploadQueue::Timing timing = quickQueue();
    // Each "none" waits out this whole time, so it is kept short.
    timing.chunkTimeout = 300ms;
    for (const auto& c : cases) {
        // A failed capture left by the previous case would be loaded by the new queue and use up
        // script entries meant for this one.
        clearQueueFiles();
        UploadQueue queue(&client, timing);
        script.clear();
        const BoothMedia media = enqueueCapture(queue, "capture", "e1");
        // Filled before the event loop turns again, so the run started by the enqueue finds the
        // script in place at its first request.
        script = c.tries;
        ASSERT_TRUE(waitUntil([&] { return queue.status(media.id) != Status::pending && !queue.isProcessing(); }))
            << c.tries.join(',').toStdString();
        EXPECT_EQ(queue.status(media.id), c.outcome) << c.tries.join(',').toStdString();
        // Only a failed capture keeps its file, which a later run needs. An accepted one is
        // removed because keepLocalCopy is false, an abandoned one because it has nowhere to go.
        EXPECT_EQ(QFile::exists(media.localFileURL()), c.outcome == Status::failed);
        if (c.outcome == Status::uploaded) {
            EXPECT_EQ(queue.serverMediaID(media.id), QStringLiteral("m1"));
            EXPECT_EQ(queue.shareURL(media.id), QStringLiteral("https://x/s/m1"));
        }
    }
    EXPECT_TRUE(logText().contains("rejected: HTTP 503, body: <non-utf8 body, 2 bytes>"));
}

TEST_F(UploadQueuePeerTest, OversizedCaptureIsRefusedBeforeReadingAndLoggedOnce) {
    ScriptedHttpPeer peer([](const auto&) { return ScriptedHttpPeer::reply(200, ""); });
    APIClient client(QUrl(peer.origin() + "/api/v1"));
    UploadQueue queue(&client, quickQueue());
    const BoothMedia big = enqueueCapture(queue, "x", "e1");
    // Grown past 150 chunks before its first run (sparse: nothing written).
    QFile file(big.localFileURL());
    // 150 * 524288 + 1 = 78643201 bytes would need a 151st chunk.
    ASSERT_TRUE(file.resize(150LL * 524288 + 1));
    ASSERT_TRUE(waitUntil([&] { return !queue.isProcessing() && queue.status(big.id) == Status::failed; }));
    // Further runs must neither send the file nor log the refusal again; the id in the log line is
    // unique to this capture, so the count covers it alone.
    awaitTask(queue.processQueue());
    awaitTask(queue.processQueue());
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_EQ(queue.status(big.id), Status::failed);
    EXPECT_EQ(logText().count(uuidText(big.id) + " is too large to upload"), 1);
}

TEST_F(UploadQueuePeerTest, CancelAllKeepsOnlyUploadedCaptures) {
    // Captured by reference, so changing it between captures changes what the peer answers next.
    int answer = 200;
    ScriptedHttpPeer peer([&](const auto&) { return ScriptedHttpPeer::reply(answer, ""); });
    APIClient client(QUrl(peer.origin() + "/api/v1"));
    UploadQueue queue(&client, quickQueue());
    // keepLocalCopy is true here, so there is a file left to prove that cancelAll spares uploaded
    // captures.
    const BoothMedia done = enqueueCapture(queue, "a", "e1", std::nullopt, false, true);
    ASSERT_TRUE(waitUntil([&] { return queue.status(done.id) == Status::uploaded; }));
    answer = 500;
    const BoothMedia failed = enqueueCapture(queue, "b", "e1");
    ASSERT_TRUE(waitUntil([&] { return queue.status(failed.id) == Status::failed; }));
    // Without a token the third capture cannot leave the pending state, which gives one record
    // each of uploaded, failed and pending.
    KeychainStore::remove(tokenKey);
    const BoothMedia pending = enqueueCapture(queue, "c", "e1");
    ASSERT_TRUE(waitUntil([&] { return !queue.isProcessing(); }));

    queue.cancelAll();
    ASSERT_EQ(queue.items().size(), 1);
    EXPECT_EQ(queue.items().first().id, done.id);
    EXPECT_TRUE(QFile::exists(done.localFileURL()));
    EXPECT_FALSE(QFile::exists(failed.localFileURL()));
    EXPECT_FALSE(QFile::exists(pending.localFileURL()));
    // A cancelled capture has no status at all: its record is gone, not marked.
    EXPECT_FALSE(queue.status(pending.id));
    // A fresh queue reads the list from disk, which shows that the removal was saved and not only
    // made in memory.
    UploadQueue reloaded(&client, quickQueue());
    EXPECT_EQ(reloaded.items().size(), 1);
}

TEST_F(UploadQueuePeerTest, AnUnreadableQueueFileIsKeptAsideAndGoodRecordsStay) {
    ScriptedHttpPeer peer([](const auto&) { return ScriptedHttpPeer::reply(200, ""); });
    APIClient client(QUrl(peer.origin() + "/api/v1"));
    // Keeps the capture waiting, with its file and record in place, for the reloads below.
    KeychainStore::remove(tokenKey);
    QUuid kept;
    {
        // Lives only in this block, so no queue is left that could write the list while the test
        // edits it.
        UploadQueue queue(&client, quickQueue());
        kept = enqueueCapture(queue, "keep me", "e1").id;
        ASSERT_TRUE(waitUntil([&] { return !queue.isProcessing(); }));
    }
    QFile file(UploadQueue::queueFileURL());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonArray records = QJsonDocument::fromJson(file.readAll()).array();
    file.close();
    // Valid JSON, but no usable record: the id is not a UUID and the other fields are missing.
    records.append(QJsonObject{{"id", "broken"}});
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(records).toJson());
    file.close();

    UploadQueue reloaded(&client, quickQueue());
    ASSERT_EQ(reloaded.items().size(), 1);
    EXPECT_EQ(reloaded.items().first().id, kept);
    const QStringList aside = QDir(QFileInfo(UploadQueue::queueFileURL()).absolutePath())
                                  .entryList({"upload-queue.json.unreadable-*"}, QDir::Files);
    // One bad record is enough to set a copy of the list aside, while the good record is still
    // loaded.
    ASSERT_EQ(aside.size(), 1);

    // Not JSON at all: nothing read, the file kept aside, the capture file stays.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Cut off in the middle of a record, so the document as a whole does not parse.
    file.write("[{\"id\":");
    file.close();
    UploadQueue empty(&client, quickQueue());
    EXPECT_TRUE(empty.items().isEmpty());
    // The path comes from the earlier queue, which still holds the record in memory. An unreadable
    // list must not cause captures to be deleted as leftovers.
    EXPECT_TRUE(QFile::exists(reloaded.items().first().localFileURL()));
    // The second copy gets a name of its own and does not replace the first.
    EXPECT_EQ(QDir(QFileInfo(UploadQueue::queueFileURL()).absolutePath())
                  .entryList({"upload-queue.json.unreadable-*"}, QDir::Files)
                  .size(),
              2);
}

TEST_F(UploadQueuePeerTest, WakeUpsAndNetworkReturnStartRuns) {
    ScriptedHttpPeer peer([](const auto&) { return ScriptedHttpPeer::reply(500, ""); });
    APIClient client(QUrl(peer.origin() + "/api/v1"));
    UploadQueue::Timing timing = quickQueue();
    // At 10 ms a wake-up, every tenth one comes about 100 ms apart.
    timing.wakeInterval = 10ms;
    UploadQueue queue(&client, timing);
    const BoothMedia media = enqueueCapture(queue, "x", "e1");
    ASSERT_TRUE(waitUntil([&] { return queue.status(media.id) == Status::failed && !queue.isProcessing(); }));
    // Only failed records: every 10th wake-up tries again.
    const qsizetype first = peer.requests().size();
    // A run makes three tries for the single chunk, so six more requests mean two more runs.
    ASSERT_TRUE(waitUntil([&] { return peer.requests().size() >= first + 6; }));

    // The network's return starts a run; a second usable update does not.
    UploadQueue quiet(&client, quickQueue());
    const qsizetype before = peer.requests().size();
    // The queue takes the network as usable from the start, so this first report is no change;
    // only false followed by true counts as a return.
    quiet.networkPathChanged(true);
    EXPECT_FALSE(quiet.isProcessing());
    quiet.networkPathChanged(false);
    quiet.networkPathChanged(true);
    // Checked without running the event loop: the run is already marked as under way when
    // networkPathChanged returns.
    EXPECT_TRUE(quiet.isProcessing());
    ASSERT_TRUE(waitUntil([&] { return !quiet.isProcessing(); }));
    EXPECT_GT(peer.requests().size(), before);
}
