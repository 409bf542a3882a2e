// The Captures tab and the gallery e-mail screen against a scripted peer on
// loopback, for the answers the stand-in service has no reason to give:
// failures, slow or odd answers, a real upload queue file to fall back on.

#include "AwaitTask.h"
#include "Fixtures.h"
#include "OfflineStoreFixture.h"
#include "ScriptedHttpPeer.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Core/UuidText.h"
#include "Operator/EventCapturesTabModel.h"
#include "Operator/SendGalleryEmailNowModel.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/NetworkStatus.h"
#include "Service/UploadQueue.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Answer = ScriptedHttpPeer::Answer;
using Request = ScriptedHttpPeer::Request;

// Builds one entry of a media list answer with the five members the tests rely on. An id is used
// raw in the url, so ids such as "a/b" give odd urls, which matters to no test here because the
// urls are not fetched for a check.
QByteArray mediaItem(const QString& id, const QString& type, const QString& createdAt, bool original = false) {
    return QJsonDocument(QJsonObject{{"id", id},
                                     {"mediaType", type},
                                     {"url", "https://cdn.example/" + id},
                                     {"createdAt", createdAt},
                                     {"isOriginal", original}})
        .toJson(QJsonDocument::Compact);
}

QByteArray mediaList(const QList<QByteArray>& items) {
    QByteArray body = "{\"media\":[";
    // The comma goes before each item except the first, so an empty list still gives valid JSON,
    // {"media":[]}.
    for (qsizetype i = 0; i < items.size(); ++i) body += (i ? "," : "") + items[i];
    return body + "]}";
}

// The dates run one minute apart in list order, so newest first is the exact reverse: x1, g1, v1,
// p2, p1. Only p2 is marked as an original, and the type of x1 belongs to no filter, so many
// expected counts below hang on these two facts. Adding or moving an entry changes them.
const QByteArray fiveCaptures = mediaList({
    mediaItem("p1", "photo", "2024-05-01T10:00:00Z"),
    mediaItem("p2", "photo_collage", "2024-05-01T10:01:00Z", true),
    mediaItem("v1", "video", "2024-05-01T10:02:00Z"),
    mediaItem("g1", "gif", "2024-05-01T10:03:00Z"),
    mediaItem("x1", "hologram", "2024-05-01T10:04:00Z"),
});

// The event document answer: the service's full document with `changes`.
QByteArray eventAnswer(const QJsonObject& changes = {}) {
    QJsonObject document = Fixtures::eventDocument();
    document.insert("id", "evt");
    // Insert replaces a member of the same name, so a change wins over the fixture's value and
    // even over the "id" set just above.
    for (auto it = changes.begin(); it != changes.end(); ++it) document.insert(it.key(), it.value());
    return QJsonDocument(QJsonObject{{"event", document}}).toJson(QJsonDocument::Compact);
}

QStringList idsOf(const QList<EventMedia>& media) {
    QStringList ids;
    for (const EventMedia& item : media) ids.append(item.id);
    return ids;
}

// Each test scripts the peer, then loads a screen whose requests go through client to that peer.
// The member order matters, as members are destroyed in reverse: queue goes before the dead client
// it was given, store before client, and peer before the script its handler calls. Keep a new
// member after whatever it points to.
class CaptureScreensPeerTest : public OfflineStoreTest {
protected:
    // The peer has to exist before the client, which needs its origin, and the client before the
    // store, which gets a bare pointer to it. A skip leaves early, with all of these still null.
    void SetUp() override {
        OfflineStoreTest::SetUp();
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
        // The requests need this entry: the deletion test removes it to make a deletion fail
        // without the peer's help.
        ASSERT_TRUE(KeychainStore::set(QStringLiteral("device-token"), QStringLiteral("deviceToken")));
        // Captures left on disk by an earlier run would be read back by a new UploadQueue and
        // upset the count of four in the fallback test.
        clearQueue();
        peer = std::make_unique<ScriptedHttpPeer>([this](const Request& request) { return respond(request); });
        APIClient::Timing timing;
        // Short enough for the silent answer in the send test to end in a time-out while the test
        // waits, yet well above the longest scripted delay of 300 ms.
        timing.timeout = std::chrono::milliseconds(1500);
        timing.timeoutWithSavedCopy = std::chrono::milliseconds(1500);
        timing.retryDelay = std::chrono::milliseconds(1);
        client = std::make_unique<APIClient>(QUrl(peer->origin() + "/api/v1"), timing);
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get()});
        // Not the peer's address, so whatever it asks can reach neither a script nor the peer's
        // list of requests.
        network = std::make_unique<NetworkStatus>(QUrl(QStringLiteral("http://127.0.0.1:9")));
        event.name = QStringLiteral("Garden party");
        event.boothType = QStringLiteral("DSLR");
        event.serverID = QStringLiteral("evt");
    }
    // Runs after a skipped SetUp too, when store and peer are still null, which reset accepts. The
    // store goes before the peer so that it is no longer there when the peer stops answering. The
    // token and the queue files live outside the process's objects and have to be removed by hand,
    // or the next test would find them.
    void TearDown() override {
        store.reset();
        peer.reset();
        KeychainStore::remove(QStringLiteral("deviceToken"));
        clearQueue();
        OfflineStoreTest::TearDown();
    }
    // Removes both halves of a queue, its list and the directory of waiting files. A missing file
    // or directory is no failure here, so it can run before anything was queued.
    static void clearQueue() {
        QFile::remove(UploadQueue::queueFileURL());
        QDir(BoothMedia::pendingUploadsDirectory()).removeRecursively();
    }

    // The peer's answer: the test's script, else a plain refusal.
    Answer respond(const Request& request) {
        // Scripts compare the path alone. The query is cut off here but stays readable in the
        // request's target.
        const QByteArray path = request.target.split('?').first();
        if (script) {
            // The script is looked up at each request, so a test can replace it between cases
            // while the same peer keeps running. An empty result means the script has no opinion
            // and the refusal below is sent.
            if (std::optional<Answer> answer = script(request.method, path, request)) return *answer;
        }
        return ScriptedHttpPeer::reply(404, R"({"error":"Not found."})");
    }

    // Takes the event as it stands at the call, so a test that wants another server id or booth
    // type sets it first. The tab is given the queue as a pointer, so a queue passed in has to
    // outlive the tab. The 50 ms replaces a wait no test should sit out.
    std::unique_ptr<EventCapturesTabModel> loadedTab(UploadQueue* queue = nullptr) {
        auto tab = std::make_unique<EventCapturesTabModel>(EventCapturesTabTiming{std::chrono::milliseconds(50)});
        tab->open(store.get(), event, queue ? queue : ownQueue(), network.get());
        // Returns only when the load has finished, so callers can check the lists and texts
        // straight away.
        awaitTask(tab->load());
        return tab;
    }
    std::unique_ptr<SendGalleryEmailNowModel> loadedGallery() {
        auto gallery = std::make_unique<SendGalleryEmailNowModel>();
        gallery->open(store.get(), event);
        awaitTask(gallery->load());
        return gallery;
    }
    // Built on first use and then shared by the tabs of one test. SetUp has emptied the queue by
    // then, so a tab opened with it has no queued captures to fall back on.
    UploadQueue* ownQueue() {
        if (!queue) {
            UploadQueue::Timing timing;
            // An hour is longer than any test runs, so the queue does not wake by itself and try
            // uploads in the middle of one.
            timing.wakeInterval = std::chrono::hours(1);
            queue = std::make_unique<UploadQueue>(deadClient(), timing);
        }
        return queue.get();
    }
    // A queue needs a client, but its uploads must not reach the peer, where they would mix with
    // the requests under test. Port 9 on loopback keeps them apart.
    APIClient* deadClient() {
        if (!dead) dead = std::make_unique<APIClient>(QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")));
        return dead.get();
    }

    // Called while a request is being answered, not when it is set. What a script captures by
    // reference must therefore be alive for as long as requests can arrive, which is why the loops
    // below set a new script in each round.
    std::function<std::optional<Answer>(const QByteArray& method, const QByteArray& path, const Request&)> script;
    std::unique_ptr<ScriptedHttpPeer> peer;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<APIClient> dead;
    std::unique_ptr<EventStore> store;
    std::unique_ptr<NetworkStatus> network;
    std::unique_ptr<UploadQueue> queue;
    BoothEvent event;
};

// When the list cannot be fetched or read, the tab shows the event's queued captures instead, and
// then says nothing of the failure. Only with nothing queued does the error text appear. Of the
// four queued captures one belongs to another event and one has lost its file, which leaves "two"
// (12:01) ahead of "one" (12:00).
TEST_F(CaptureScreensPeerTest, AFailedListFallsBackToTheEventsQueuedCaptures) {
    // A real queue file: three captures of the event (one of whose files is
    // gone) and one of another event, read back from disk.
    QString missing;
    {
        UploadQueue::Timing timing;
        timing.wakeInterval = std::chrono::hours(1);
        // Lives in its own block, so it is gone before the second queue is built and that one has
        // only the disk to learn from.
        UploadQueue writer(deadClient(), timing);
        const QDateTime base(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
        writer.enqueue("one", "photo", "jpg", "evt", "s", base, false, true, false, std::nullopt);
        writer.enqueue("two", "gif", "gif", "evt", "s", base.addSecs(60), false, true, false, std::nullopt);
        // The returned capture is kept because its id and file path are needed to delete the file
        // and to recognise the entry later.
        const BoothMedia gone = writer.enqueue("three", "photo", "jpg", "evt", "s", base.addSecs(120), false, true,
                                               false, std::nullopt);
        writer.enqueue("four", "photo", "jpg", "other", "s", base.addSecs(180), false, true, false, std::nullopt);
        missing = uuidText(gone.id);
        // Removing succeeds only for a file that exists, so this also proves that enqueue had
        // written it.
        ASSERT_TRUE(QFile::remove(gone.localFileURL()));
    }
    UploadQueue::Timing timing;
    timing.wakeInterval = std::chrono::hours(1);
    UploadQueue reread(deadClient(), timing);
    // The capture without a file is still counted here. Reading the queue does not drop it, so
    // leaving it out is up to the tab.
    ASSERT_EQ(reread.items().size(), 4);

    struct Case {
        const char* name;
        Answer answer;
        QString serverID;   // "evt" has queued captures, "bare" none
        QString error;
    };
    for (const Case& c : {
             // A 200 answer can fail as well: one entry without an id makes the whole list
             // unreadable and leads to the same fallback as a 500.
             Case{"500", ScriptedHttpPeer::reply(500, "<html>oops</html>", "text/html"), "evt", {}},
             Case{"entry without id", ScriptedHttpPeer::reply(200, R"({"media":[{"mediaType":"photo"}]})"), "evt", {}},
             Case{"500, nothing queued", ScriptedHttpPeer::reply(500, "<html>oops</html>", "text/html"), "bare",
                  "Request failed (500)."},
             Case{"unreadable, nothing queued",
                  ScriptedHttpPeer::reply(200, R"({"media":[{"mediaType":"photo"}]})"), "bare",
                  "Something went wrong reading the server's response."},
         }) {
        script = [&c](const QByteArray& method, const QByteArray& path, const Request&) -> std::optional<Answer> {
            if (method == "GET" && path == "/api/v1/device/events/" + c.serverID.toLatin1() + "/media") return c.answer;
            return std::nullopt;
        };
        // Has to come before loadedTab, which hands the event to the tab. It must agree with the
        // path in the script, or the peer would refuse with a 404 instead of giving the case's
        // answer.
        event.serverID = c.serverID;
        const auto tab = loadedTab(&reread);
        EXPECT_EQ(tab->loadErrorText(), c.error) << c.name;
        if (c.error.isEmpty()) {
            ASSERT_EQ(tab->media().size(), 2) << c.name;
            EXPECT_EQ(tab->media().at(0).mediaType, "gif") << c.name;   // latest first
            EXPECT_EQ(tab->media().at(1).mediaType, "photo") << c.name;
            EXPECT_FALSE(idsOf(tab->media()).contains(missing)) << c.name;
            // A local file proves that the capture came from the queue, as the peer sent no usable
            // list.
            EXPECT_TRUE(tab->media().at(0).localFileURL.has_value()) << c.name;
            EXPECT_EQ(tab->content(), "grid") << c.name;
        } else {
            EXPECT_TRUE(tab->media().isEmpty()) << c.name;
            // The failure has a text of its own; the content itself is the plain empty state.
            EXPECT_EQ(tab->content(), "empty") << c.name;
        }
    }
}

// Titles count the whole list, the grid and "select all" follow the filter, and the selection is
// kept by id whatever the filter hides. The steps build on each other, so a step moved or added
// changes the counts that follow.
TEST_F(CaptureScreensPeerTest, ToolbarTextsFilterAndSelectionFollowTheLoadedList) {
    script = [](const QByteArray& method, const QByteArray& path, const Request&) -> std::optional<Answer> {
        if (method == "GET" && path == "/api/v1/device/events/evt/media") return ScriptedHttpPeer::reply(200, fiveCaptures);
        return std::nullopt;
    };
    auto tab = loadedTab();
    // Checks the model's signals from here on, while the filter below adds and removes rows. In
    // Fatal mode a broken signal order aborts the whole test program rather than failing one
    // check.
    QAbstractItemModelTester tester(tab->filteredModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(tab->title(), "5 captures");
    EXPECT_EQ(idsOf(tab->filtered()), QStringList({"x1", "g1", "v1", "p2", "p1"}));
    // The rows add up to 2 + 1 + 1 = 4 although the title says 5, because the hologram is counted
    // under no type.
    const QVariantList rows = tab->typeRows();
    EXPECT_EQ(rows.at(0).toMap().value("count").toString(), "2");  // photo and collage
    EXPECT_EQ(rows.at(1).toMap().value("count").toString(), "1");
    EXPECT_EQ(rows.at(2).toMap().value("count").toString(), "1");

    tab->toggleType("photo");
    EXPECT_EQ(idsOf(tab->filtered()), QStringList({"p2", "p1"}));
    EXPECT_EQ(tab->title(), "5 captures");
    tab->startSelecting();
    EXPECT_EQ(tab->title(), "Select captures");
    tab->toggleSelected("g1");  // hidden by the filter, kept selected
    // Select all adds the captures the filter lets through, p2 and p1, to the hidden g1: three in
    // total. The title changes to "Deselect all" because all visible captures are selected, not
    // because the whole list is.
    tab->toggleSelectAll();
    EXPECT_EQ(tab->selectAllTitle(), "Deselect all");
    EXPECT_EQ(tab->deletePillTitle(), "Delete (3)");
    EXPECT_EQ(tab->title(), "3 selected");
    // Deselecting takes away just the visible p2 and p1. The hidden g1 stays, so the delete texts
    // must still count it.
    tab->toggleSelectAll();
    EXPECT_EQ(tab->selectedIDList(), QStringList({"g1"}));
    EXPECT_EQ(tab->deleteSelectedTitle(), "Delete 1 selected capture?");
    EXPECT_EQ(tab->deleteAllTitle(), "Delete all 5 captures?");

    // Choosing a type that nothing matches leaves the empty state.
    tab->toggleType("photo");
    // The chosen types go from photo to none, then to video, then to video and gif, which lets v1
    // and g1 through.
    tab->toggleType("video");
    tab->toggleType("gif");
    EXPECT_EQ(tab->filtered().size(), 2);  // the hologram is in no type
    tab->cancelSelecting();
    EXPECT_TRUE(tab->selectedIDs().isEmpty());

    // Selection mode hides the filter button; a Virtual event never shows it.
    EXPECT_TRUE(tab->filterButtonShown());
    // The open tab is left alone; the change counts for the next one, because the event is handed
    // over when a tab is opened.
    event.boothType = "Virtual";
    auto virtualTab = loadedTab();
    EXPECT_FALSE(virtualTab->filterButtonShown());
    // Hiding the button is not enough: the call itself has to do nothing for a Virtual event, or
    // the filter could open without a way to close it.
    virtualTab->toggleFilter();
    EXPECT_FALSE(virtualTab->filterOpen());
    EXPECT_TRUE(virtualTab->moreMenuEnabled());
}

// A deletion takes the captures off the list before the answer is in, and a failure puts them back
// at their old places. A 404 is no failure in this sense: the capture is gone from the service, so
// putting it back would show something that no longer exists.
TEST_F(CaptureScreensPeerTest, AFailedDeletionPutsTheCapturesBackButANotFoundDoesNot) {
    struct Case {
        const char* name;
        Answer answer;
        bool withToken;
        bool restored;
    };
    for (const Case& c : {
             // In the last case the peer would accept the deletion, so the failure there can only
             // come from the missing token.
             Case{"500", ScriptedHttpPeer::reply(500, "<html>down</html>", "text/html"), true, true},
             Case{"404", ScriptedHttpPeer::reply(404, R"({"error":"Media not found."})"), true, false},
             Case{"no token", ScriptedHttpPeer::reply(200, R"({"ok":true})"), false, true},
         }) {
        script = [&c](const QByteArray& method, const QByteArray& path, const Request&) -> std::optional<Answer> {
            if (method == "GET" && path == "/api/v1/device/events/evt/media")
                return ScriptedHttpPeer::reply(200, fiveCaptures);
            if (method == "DELETE") return c.answer;
            return std::nullopt;
        };
        const auto tab = loadedTab();
        const QStringList before = idsOf(tab->media());
        // Removed only now, after the list was loaded, so that the deletion is the first thing to
        // miss it. The end of the loop puts it back for the next round.
        if (!c.withToken) KeychainStore::remove(QStringLiteral("deviceToken"));

        // One, from the preview: gone at once (without a token the failure
        // is known at once), the preview closed.
        tab->setPreview(tab->media().at(1));
        tab->requestDeletePreview();
        tab->confirmDeleteCapture();
        EXPECT_FALSE(tab->previewShown()) << c.name;
        if (c.withToken) EXPECT_EQ(tab->media().size(), 4) << c.name;
        ASSERT_TRUE(waitUntil([&] { return tab->media().size() == (c.restored ? 5 : 4); })) << c.name;
        if (c.restored) {
            // Compares the order as well as the contents, so a capture put back at the end of the
            // list would fail.
            EXPECT_EQ(idsOf(tab->media()), before) << c.name;
            EXPECT_EQ(tab->deleteError(), "Couldn't delete 1 capture. Try again.") << c.name;
        }

        // Two selected.
        tab->startSelecting();
        tab->toggleSelected("p1");
        tab->toggleSelected("g1");
        tab->requestDeleteSelected();
        tab->confirmDeleteSelected();
        if (c.withToken) EXPECT_FALSE(idsOf(tab->media()).contains("p1")) << c.name;
        // The flag covers the whole batch, so once it falls both captures have their outcome.
        ASSERT_TRUE(waitUntil([&] { return !tab->isDeleting(); })) << c.name;
        EXPECT_EQ(idsOf(tab->media()).contains("p1"), c.restored) << c.name;
        // A batch gives one sentence with the number that failed. It also shows that the line
        // about one capture, left by the deletion above, has been replaced.
        if (c.restored) EXPECT_EQ(tab->deleteError(), "Couldn't delete 2 captures. Try again.") << c.name;
        else EXPECT_TRUE(tab->deleteError().isEmpty()) << c.name;

        KeychainStore::set(QStringLiteral("device-token"), QStringLiteral("deviceToken"));
    }

    // The gallery screen: one of three fails.
    script = [](const QByteArray& method, const QByteArray& path, const Request&) -> std::optional<Answer> {
        if (method == "GET" && path == "/api/v1/device/events/evt/media") return ScriptedHttpPeer::reply(200, fiveCaptures);
        // This picks out the capture v1, the last part of the path. The "v1" in the API prefix
        // does not match, because the test is on the ending.
        if (method == "DELETE" && path.endsWith("/v1"))
            return ScriptedHttpPeer::reply(500, "<html>down</html>", "text/html");
        if (method == "DELETE") return ScriptedHttpPeer::reply(200, R"({"ok":true})");
        return std::nullopt;
    };
    const auto gallery = loadedGallery();
    gallery->startSelecting();
    for (const char* id : {"p1", "v1", "g1"}) gallery->toggleSelected(id);
    // Starts the deletion and returns, which lets the checks below see the state in between. Five
    // captures less three selected leaves two.
    gallery->deleteSelection();
    EXPECT_EQ(gallery->media().size(), 2);  // off at once
    EXPECT_EQ(gallery->deleteSelectedTitle(), "Deleting…");
    ASSERT_TRUE(waitUntil([&] { return !gallery->deletingSelection(); }));
    // Only v1 comes back, between p2 and x1 where it stood before. The two deletions that worked
    // are not undone by the one that failed.
    EXPECT_EQ(idsOf(gallery->media()), QStringList({"p2", "v1", "x1"}));
    EXPECT_EQ(gallery->deleteError(), "Couldn't delete 1 capture. Try again.");
    // Selection mode ends even though part of the batch failed.
    EXPECT_FALSE(gallery->selectionMode());
}

// An id comes from the service and may hold characters that mean something in a URL. A bare slash
// would add a path segment, and "?" or "#" would cut the path short. The id ".." is worse, since
// resolving it turns the path of a capture into that of the event above it, and a DELETE would
// then go there.
TEST_F(CaptureScreensPeerTest, CaptureIdsTravelAsOnePathSegment) {
    script = [](const QByteArray& method, const QByteArray& path, const Request&) -> std::optional<Answer> {
        if (method == "GET" && path == "/api/v1/device/events/evt/media")
            return ScriptedHttpPeer::reply(200, mediaList({mediaItem("a/b", "photo", "2024-05-01T10:00:00Z"),
                                                           mediaItem("..", "photo", "2024-05-01T10:00:00Z"),
                                                           mediaItem("x?y#z", "photo", "2024-05-01T10:00:00Z")}));
        if (method == "DELETE") return ScriptedHttpPeer::reply(200, R"({"ok":true})");
        return std::nullopt;
    };
    const auto tab = loadedTab();
    ASSERT_EQ(tab->media().size(), 3);
    // ".." last: a new deletion clears the line of the one before.
    const QList<EventMedia> listed = tab->media();
    // Works from a copy of the list, because each call takes a capture out of the tab's own list
    // and would shift the positions.
    for (const EventMedia& media : {listed.at(0), listed.at(2), listed.at(1)}) tab->deleteCapture(media);
    // The peer's script keeps no state, so this screen gets all three captures again. Two ids that
    // can be sent, from two screens, make the four requests awaited below.
    const auto gallery = loadedGallery();
    gallery->startSelecting();
    for (const EventMedia& media : gallery->media()) gallery->toggleSelected(media.id);
    awaitTask(gallery->deleteSelected());
    // ".." can never name a resource: it is not sent, and stays listed.
    QStringList targets;
    // The tab's deletions were started without waiting, so both the requests and its error text
    // may still be on their way. The targets are collected afresh at each try, or earlier ones
    // would be counted twice.
    ASSERT_TRUE(waitUntil([&] {
        targets.clear();
        for (const Request& request : peer->requests())
            if (request.method == "DELETE") targets.append(QString::fromLatin1(request.target));
        return targets.size() >= 4 && !tab->deleteError().isEmpty();
    }));
    // Requests from the two screens may arrive in any order, so only the set of targets, with its
    // duplicates, is compared.
    targets.sort();
    EXPECT_EQ(targets, QStringList({"/api/v1/device/events/evt/media/a%2Fb", "/api/v1/device/events/evt/media/a%2Fb",
                                    "/api/v1/device/events/evt/media/x%3Fy%23z",
                                    "/api/v1/device/events/evt/media/x%3Fy%23z"}));
    EXPECT_EQ(idsOf(tab->media()), QStringList({".."})) << targets.join(" ").toStdString();
    EXPECT_EQ(tab->deleteError(), "Couldn't delete 1 capture. Try again.");
    EXPECT_EQ(idsOf(gallery->media()), QStringList({".."}));
    EXPECT_EQ(gallery->deleteError(), "Couldn't delete 1 capture. Try again.");
}

// A moving capture is covered until it reports that it is ready, and the loading text changes when
// that takes long. Being ready is remembered by capture id for as long as the tab lives; being
// slow belongs to a single opening of the preview.
TEST_F(CaptureScreensPeerTest, AStalledGifKeepsItsCoverAndTurnsToTheSlowNote) {
    script = [](const QByteArray& method, const QByteArray& path, const Request&) -> std::optional<Answer> {
        if (method == "GET" && path == "/api/v1/device/events/evt/media")
            return ScriptedHttpPeer::reply(200, mediaList({mediaItem("g1", "gif", "2024-05-01T10:00:00Z"),
                                                           mediaItem("p1", "photo", "2024-05-01T10:00:00Z")}));
        // The list is the one thing that is answered. Any other request is left hanging, so the
        // gif can neither arrive nor fail.
        return Answer{ScriptedHttpPeer::Action::silent, {}, 0};
    };
    const auto tab = loadedTab();
    tab->setPreview(tab->media().at(0));
    EXPECT_EQ(tab->previewKind(), "gif");
    EXPECT_TRUE(tab->previewCoverShown());
    EXPECT_EQ(tab->previewLoadingText(), "Loading…");
    // The delay is 50 ms in these tests; the 2000 ms are only the limit for a busy machine.
    ASSERT_TRUE(waitUntil([&] { return tab->previewSlow(); }, 2000));
    EXPECT_TRUE(tab->previewCoverShown());
    EXPECT_EQ(tab->previewLoadingText(), "Still loading — large files can take a while on a slow connection…");

    // Ready once: reopening the same capture shows no cover and starts the note afresh.
    tab->previewReady("g1");
    EXPECT_FALSE(tab->previewCoverShown());
    tab->closePreview();
    tab->setPreview(tab->media().at(0));
    EXPECT_FALSE(tab->previewCoverShown());
    EXPECT_FALSE(tab->previewSlow());
    // A still never has a cover.
    tab->setPreview(tab->media().at(1));
    EXPECT_EQ(tab->previewKind(), "still");
    EXPECT_FALSE(tab->previewCoverShown());
    // A video is framed square until it reports its proportions.
    EXPECT_DOUBLE_EQ(tab->previewVideoAspectValue(), 1.0);
    // The report names the capture it is about, and p1 is the one in the preview at this point.
    // The value is width divided by height: 9 / 16 = 0.5625, an upright video.
    tab->previewAspect("p1", 0.5625);
    EXPECT_DOUBLE_EQ(tab->previewVideoAspectValue(), 0.5625);
}

// The delays are the reverse of the order wanted: clients after 10 ms, media after 150, the
// document after 300. The requests go out together, yet the answers are applied as document,
// media, clients, so the earlier ones have to be held until their turn.
TEST_F(CaptureScreensPeerTest, TheThreeLoadAnswersApplyInOrderWhateverTheirDelays) {
    QElapsedTimer clock;
    clock.start();
    QList<qint64> arrivals;
    script = [&arrivals, &clock](const QByteArray& method, const QByteArray& path,
                                 const Request&) -> std::optional<Answer> {
        if (method != "GET") return std::nullopt;
        // Noted before the path is looked at, so the count of three below also proves that the
        // load asks for nothing else.
        arrivals.append(clock.elapsed());
        Answer answer;
        if (path == "/api/v1/device/events/evt") {
            answer = ScriptedHttpPeer::reply(200, eventAnswer({{"clientName", "Ana"}, {"clientEmail", "ana@example.com"},
                                                               {"galleryCaptureDisplayMode", "original"}}));
            answer.delayMs = 300;
        } else if (path == "/api/v1/device/events/evt/media") {
            answer = ScriptedHttpPeer::reply(200, fiveCaptures);
            answer.delayMs = 150;
        } else if (path == "/api/v1/device/events/evt/client-options") {
            answer = ScriptedHttpPeer::reply(200, R"({"linked":{"id":"c1","name":"Ana","email":"ana@example.com"},
                "clients":[{"id":"c1","name":"Ana","email":"ana@example.com"},{"id":"c2","name":"Bo","email":"bo@example.com"}]})");
            answer.delayMs = 10;
        } else {
            return std::nullopt;
        }
        return answer;
    };
    SendGalleryEmailNowModel gallery;
    // Built by hand rather than through loadedGallery, because the signals have to be connected
    // before the load starts. Opening first keeps the signals of open itself out of the record.
    gallery.open(store.get(), event);
    QStringList applied;
    QObject::connect(&gallery, &SendGalleryEmailNowModel::formChanged, [&] { applied.append("document"); });
    // An empty list and repeated signals are skipped, so the record holds the moment when the
    // captures first appeared.
    QObject::connect(&gallery, &SendGalleryEmailNowModel::mediaChanged, [&] {
        if (!gallery.media().isEmpty() && !applied.contains("media")) applied.append("media");
    });
    // A change of clients ahead of the media is not recorded, and unless another one follows,
    // "clients" would be missing from the expected list.
    QObject::connect(&gallery, &SendGalleryEmailNowModel::clientsChanged, [&] {
        if (applied.contains("media")) applied.append("clients");
    });
    QObject::connect(&gallery, &SendGalleryEmailNowModel::loadingChanged, [&] { applied.append("loaded"); });
    awaitTask(gallery.load());
    EXPECT_EQ(applied, QStringList({"document", "media", "clients", "loaded"}));
    ASSERT_EQ(arrivals.size(), 3);
    // Asked one after the other, the last request would come after at least the two shortest
    // delays, 10 + 150 = 160 ms, and miss this limit.
    EXPECT_LT(arrivals.last() - arrivals.first(), 150);  // all asked before the first answer
    EXPECT_EQ(gallery.galleryCaptureDisplayMode(), "original");
    // The display mode comes from the document and the captures from the media answer, so this
    // holds only when both were applied. The count text follows the visible captures, here one of
    // five.
    EXPECT_EQ(idsOf(gallery.visibleMedia()), QStringList({"p2"}));
    EXPECT_EQ(gallery.countText(), "1 Capture");
    EXPECT_EQ(gallery.mediaNoun(), "Captures");
    EXPECT_EQ(gallery.clientPickerText(), "Ana");  // the linked entry, first of two matches
    // The linked client and the two listed ones, with Ana counted twice: the entries are not
    // merged by id.
    EXPECT_EQ(gallery.clientOptionsModel()->count(), 3);
}

// Four of these answers cannot be read and the last one is a proper empty list. The screen treats
// them alike: the menu is off and no error is raised, as the rest of the form works without
// clients.
TEST_F(CaptureScreensPeerTest, UnusableClientListsLeaveNoClients) {
    for (const QByteArray& body : {QByteArray("null"), QByteArray("{}"), QByteArray(R"({"clients": {}})"),
                                   QByteArray(R"({"clients":[{"id":"1","name":"A","email":null}]})"),
                                   QByteArray(R"({"clients":[]})")}) {
        script = [&body](const QByteArray& method, const QByteArray& path, const Request&) -> std::optional<Answer> {
            // The order of the tests matters, because the last GET line takes every path that is
            // left and would answer this one with a media list.
            if (method == "GET" && path.endsWith("/client-options")) return ScriptedHttpPeer::reply(200, body);
            if (method == "GET" && path == "/api/v1/device/events/evt")
                return ScriptedHttpPeer::reply(200, eventAnswer());
            if (method == "GET") return ScriptedHttpPeer::reply(200, R"({"media":[]})");
            return std::nullopt;
        };
        const auto gallery = loadedGallery();
        EXPECT_FALSE(gallery->clientMenuEnabled()) << body.constData();
        EXPECT_EQ(gallery->clientPickerText(), "No clients yet") << body.constData();
        EXPECT_EQ(gallery->countText(), "0 Captures");
        EXPECT_FALSE(gallery->selectEnabled());
    }
}

// Only a true or false in "sent" counts as an answer to the question. A missing or wrongly typed
// value, a refused token and silence all read as the general sentence, while other server errors
// show their own text, or their status when the body has none.
TEST_F(CaptureScreensPeerTest, SendOutcomesReadAsTheirSentences) {
    struct Case {
        const char* name;
        Answer answer;
        QString email;
        QString result;
    };
    // Costs the client's full time-out of 1.5 seconds, which makes this the slowest of the cases.
    const Answer silence{ScriptedHttpPeer::Action::silent, {}, 0};
    for (const Case& c : {
             Case{"sent", ScriptedHttpPeer::reply(200, R"({"sent":true})"), "ana@example.com", "Sent to ana@example.com."},
             Case{"sent, no address", ScriptedHttpPeer::reply(200, R"({"sent":true})"), "", "Sent."},
             Case{"not sent", ScriptedHttpPeer::reply(200, R"({"sent":false})"), "ana@example.com",
                  "That email is disabled in Manage Emails."},
             Case{"empty object", ScriptedHttpPeer::reply(200, "{}"), "a@b", "Couldn't send — try again."},
             Case{"sent as text", ScriptedHttpPeer::reply(200, R"({"sent":"yes"})"), "a@b", "Couldn't send — try again."},
             Case{"401", ScriptedHttpPeer::reply(401, R"({"error":"Signed out."})"), "a@b", "Couldn't send — try again."},
             Case{"time-out", silence, "a@b", "Couldn't send — try again."},
             Case{"500 html", ScriptedHttpPeer::reply(500, "<html>oops</html>", "text/html"), "a@b",
                  "Request failed (500)."},
             Case{"422", ScriptedHttpPeer::reply(422, R"({"error":"Add the client's e-mail address first."})"), "",
                  "Add the client's e-mail address first."},
         }) {
        QList<QByteArray> order;
        script = [&c, &order](const QByteArray& method, const QByteArray& path, const Request&) -> std::optional<Answer> {
            order.append(method);
            if (method == "GET" && path == "/api/v1/device/events/evt")
                return ScriptedHttpPeer::reply(200, eventAnswer());
            // The captures and the clients both fail to load here, which shows that sending does
            // not depend on either.
            if (method == "GET") return ScriptedHttpPeer::reply(500, "<html>no</html>", "text/html");
            if (method == "PATCH") return ScriptedHttpPeer::reply(200, R"({"event":{"id":"evt"}})");
            if (method == "POST" && path.endsWith("/send-gallery-email")) return c.answer;
            return std::nullopt;
        };
        const auto gallery = loadedGallery();
        // Editing alone saves nothing yet. The address is stored by the save that send makes
        // before its POST, so the e-mail goes to what the operator typed.
        gallery->editClientEmail(c.email);
        gallery->send();
        // Holds at once, because send returns before the save and the POST are done.
        EXPECT_TRUE(gallery->sendingGalleryEmail()) << c.name;
        EXPECT_EQ(gallery->sendTitle(), "Sending…") << c.name;
        ASSERT_TRUE(waitUntil([&] { return !gallery->sendingGalleryEmail(); })) << c.name;
        EXPECT_EQ(gallery->galleryEmailResult(), c.result) << c.name;
        // The send's own save went first.
        const qsizetype patch = order.indexOf("PATCH");
        ASSERT_GE(patch, 0) << c.name;
        EXPECT_LT(patch, order.indexOf("POST")) << c.name;
    }
}

// One save runs at a time, and whatever changes meanwhile is gathered into a single save after it.
// Here "branded" starts the first; "original", the name and the submit all fall into its 200 ms,
// so four steps make two requests.
TEST_F(CaptureScreensPeerTest, SavesNeverOverlapAndTheLatestValuesGo) {
    QElapsedTimer clock;
    clock.start();
    QList<qint64> patchArrivals;
    QList<QJsonObject> bodies;
    bool failPatches = false;
    script = [&](const QByteArray& method, const QByteArray& path, const Request& request) -> std::optional<Answer> {
        if (method == "GET" && path == "/api/v1/device/events/evt")
            return ScriptedHttpPeer::reply(200, eventAnswer({{"clientName", "Ana"}, {"clientEmail", "ana@example.com"},
                                                             {"galleryCaptureDisplayMode", "all"}}));
        if (method == "GET") return ScriptedHttpPeer::reply(200, R"({"media":[]})");
        if (method == "PATCH") {
            patchArrivals.append(clock.elapsed());
            bodies.append(QJsonDocument::fromJson(request.body).object());
            Answer answer = failPatches ? ScriptedHttpPeer::reply(500, "<html>no</html>", "text/html")
                                        : ScriptedHttpPeer::reply(200, R"({"event":{"id":"evt"}})");
            // Keeps the first save open long enough for the later changes to meet it in flight.
            answer.delayMs = 200;
            return answer;
        }
        return std::nullopt;
    };
    const auto gallery = loadedGallery();
    gallery->chooseDisplayMode("branded");
    gallery->chooseDisplayMode("original");
    gallery->editClientName("Bea");
    gallery->submitField();
    EXPECT_TRUE(gallery->savingSettings());
    // The flag has to stay up across both saves. If it fell between them, the wait could end with
    // a single body recorded.
    ASSERT_TRUE(waitUntil([&] { return !gallery->savingSettings(); }));
    ASSERT_EQ(bodies.size(), 2);
    // The second save may leave only after the first is answered, 200 ms later. The 10 ms of slack
    // are for the timers.
    EXPECT_GE(patchArrivals.at(1) - patchArrivals.at(0), 190);
    EXPECT_EQ(bodies.at(0).value("galleryCaptureDisplayMode").toString(), "branded");
    // Carries the whole form as it stands when the save starts, including the e-mail address
    // nobody touched. The comparison is exact, so an extra member would fail too.
    EXPECT_EQ(bodies.at(1),
              QJsonObject({{"galleryCaptureDisplayMode", "original"}, {"clientName", "Bea"}, {"clientEmail", "ana@example.com"}}));

    // A refused save is silent and the form keeps the operator's values.
    failPatches = true;
    // The peer reads the flag at each request, so the script need not be set again.
    gallery->chooseDisplayMode("all");
    ASSERT_TRUE(waitUntil([&] { return !gallery->savingSettings(); }));
    EXPECT_EQ(gallery->galleryCaptureDisplayMode(), "all");
    EXPECT_EQ(gallery->clientName(), "Bea");
    EXPECT_TRUE(gallery->galleryEmailResult() == std::nullopt);
}

// Compare the test above, where a loaded document let all three members go out. With the document
// unread, a member is sent only once the operator has set it.
TEST_F(CaptureScreensPeerTest, AnUnreadDocumentIsSaidAndOnlyChangedMembersAreSaved) {
    QList<QJsonObject> bodies;
    script = [&](const QByteArray& method, const QByteArray& path, const Request& request) -> std::optional<Answer> {
        if (method == "GET" && path == "/api/v1/device/events/evt")
            return ScriptedHttpPeer::reply(500, "<html>no</html>", "text/html");
        if (method == "GET" && path == "/api/v1/device/events/evt/client-options")
            return ScriptedHttpPeer::reply(200, R"({"linked":null,"clients":[{"id":"c9","name":"Ada Bloom","email":"ada@example.com"}]})");
        if (method == "GET") return ScriptedHttpPeer::reply(200, R"({"media":[]})");
        if (method == "PATCH") {
            bodies.append(QJsonDocument::fromJson(request.body).object());
            return ScriptedHttpPeer::reply(200, R"({"event":{"id":"evt"}})");
        }
        return std::nullopt;
    };
    const auto gallery = loadedGallery();
    EXPECT_EQ(gallery->documentError(), "Couldn't load this event's gallery settings.");
    gallery->submitField();  // nothing changed: nothing sent
    // No client is linked, so position 0 is the first listed one. Choosing it fills in both name
    // and address and saves without a further step. The single body counted below also covers the
    // submit before it, which must not have sent anything.
    gallery->chooseClient(0);
    ASSERT_TRUE(waitUntil([&] { return !gallery->savingSettings(); }));
    // Without the document the display mode is unknown: sending "all" would
    // overwrite the event's own choice.
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies.at(0), QJsonObject({{"clientName", "Ada Bloom"}, {"clientEmail", "ada@example.com"}}));
    // From here on the mode is known, because the operator chose it, and it goes out together with
    // the client set earlier.
    gallery->chooseDisplayMode("branded");
    ASSERT_TRUE(waitUntil([&] { return !gallery->savingSettings(); }));
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies.at(1), QJsonObject({{"galleryCaptureDisplayMode", "branded"},
                                         {"clientName", "Ada Bloom"},
                                         {"clientEmail", "ada@example.com"}}));
}

}  // namespace
