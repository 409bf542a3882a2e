// The live refresh of the running event: against the stand-in service for
// the dashboard's changes, and against a scripted peer for what it sends and
// how it copes with bad answers.

#include "BoothServiceModelFixture.h"

#include "Core/TaskCancellation.h"
#include "Fixtures.h"
#include "Model/RemoteEvent.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QUrlQuery>

namespace {

using namespace std::chrono_literals;

// Runs the loop and notes when it has returned.
QCoro::Task<void> runLiveRefresh(BoothViewModel* model, std::shared_ptr<TaskCancellation> cancellation,
                                 std::shared_ptr<bool> finished) {
    // The model is only borrowed, while the token and the flag are held by value in the
    // coroutine's frame, so both outlive a LiveRefreshRun that goes first. The flag turns true
    // only after the awaited loop has returned; a test that reads false knows the loop still runs.
    co_await model->pollForRemoteChanges(std::move(cancellation));
    *finished = true;
}

// Ties one refresh loop to a scope: construction starts it, destruction cancels it. The model must
// outlive the constructor call, since the loop begins inside it.
struct LiveRefreshRun {
    std::shared_ptr<TaskCancellation> cancellation = TaskCancellation::make();
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);

    // The returned task is dropped on purpose. A QCoro task starts running at once and goes on
    // without its handle, so `finished` is the only sign that the loop has ended.
    explicit LiveRefreshRun(BoothViewModel& model) { runLiveRefresh(&model, cancellation, finished); }
    // This only asks the loop to stop and does not wait. The event loop has to run afterwards
    // before the coroutine can unwind, which is why TearDown spins it for 50 ms.
    ~LiveRefreshRun() { cancellation->cancel(); }
};

// Starts from the complete fixture event, so the document decodes, and overwrites just what the
// tests look at. The id matches the one SetUp stores. Auto start is off so that no opening hours
// close the booth behind a test's back.
QJsonObject pollDocument(const QString& updatedAt, const QString& title, bool standby = false) {
    QJsonObject document = Fixtures::eventDocument();
    document.insert(QStringLiteral("id"), QStringLiteral("evt-1"));
    document.insert(QStringLiteral("updatedAt"), updatedAt);
    document.insert(QStringLiteral("startTitle"), title);
    document.insert(QStringLiteral("standbyScreenEnabled"), standby);
    document.insert(QStringLiteral("eventAutoStartEnabled"), false);
    return document;
}

// The "since" of a request target, as the peer's query decodes it; none when absent.
std::optional<QString> sinceOf(const QByteArray& target) {
    // The query is split while still percent-encoded and only the value found is decoded. Decoding
    // first would turn a "%26" inside the value into a separator and cut the value short.
    const QUrlQuery query(QUrl(QString::fromLatin1(target)).query(QUrl::FullyEncoded));
    if (!query.hasQueryItem(QStringLiteral("since"))) return std::nullopt;
    return query.queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded);
}

// A peer standing for the service: the event poll and the sharing survey
// answer whatever the test puts up.
class LiveRefreshPeerTest : public BoothPeerTest {
protected:
    void SetUp() override {
        BoothPeerTest::SetUp();
        // A skip in the base SetUp leaves only that function, so it has to be asked for here
        // before anything is built on it.
        if (IsSkipped()) return;
        storeToken(QStringLiteral("device-token"));
        settings->setEventServerID(QStringLiteral("evt-1"));
        // The handler reads the fixture's fields at each request, so a test changes the answers of
        // a running loop just by assigning to them. The survey is matched first because its target
        // also contains the event's path.
        peer = std::make_unique<ScriptedHttpPeer>([this](const ScriptedHttpPeer::Request& request) {
            if (request.target.contains("/sharing-survey"))
                return ScriptedHttpPeer::reply(surveyStatus, surveyAnswer);
            // A request with "since" is a later pass. With the switch on, only the full fetch gets
            // `pollAnswer`, so an event is delivered once however many passes follow.
            if (eventOnFullFetchOnly && request.target.contains("since="))
                return ScriptedHttpPeer::reply(200, R"({"unchanged":true})");
            return ScriptedHttpPeer::reply(pollStatus, pollAnswer);
        });
    }
    void TearDown() override {
        // The order matters: cancel the loop, let it unwind while the model and the peer still
        // exist, then tear down the base. The peer goes last because the model's address points at
        // it.
        run.reset();
        runEventLoopFor(50);
        BoothPeerTest::TearDown();
        peer.reset();
    }

    BoothViewModel& startRefresh() {
        BoothViewModel& m = makeModelFor(QUrl(peer->origin() + QStringLiteral("/api/v1")));
        // Set before the run is made, as the loop starts within the run's constructor. 40 ms lets
        // several passes fit into a short wait.
        m.livePollInterval = 40ms;
        run = std::make_unique<LiveRefreshRun>(m);
        return m;
    }
    QList<QByteArray> targets(const QByteArray& part) const {
        QList<QByteArray> out;
        for (const auto& request : peer->requests())
            if (request.target.contains(part)) out << request.target;
        return out;
    }
    QList<QByteArray> pollTargets() const {
        QList<QByteArray> out;
        // The event's path is also the beginning of the survey's path, so the survey requests have
        // to be sorted out here.
        for (const QByteArray& target : targets("/device/events/evt-1"))
            if (!target.contains("/sharing-survey")) out << target;
        return out;
    }
    bool waitForPolls(qsizetype count) {
        // `count` is a total since the peer started, not a number of new requests; callers add to
        // the present size. Both kinds must reach it, since a pass asks for the event and for the
        // survey.
        return waitUntil([&] { return pollTargets().size() >= count && targets("/sharing-survey").size() >= count; });
    }

    std::unique_ptr<ScriptedHttpPeer> peer;
    int pollStatus = 200;
    QByteArray pollAnswer = R"({"unchanged":true})";
    bool eventOnFullFetchOnly = false;  // later passes hear "unchanged"
    int surveyStatus = 200;
    QByteArray surveyAnswer = R"({"enabled":true,"title":"Tell us","questions":[]})";
    std::unique_ptr<LiveRefreshRun> run;
};

}  // namespace

TEST_F(BoothServiceTest, TheDashboardsStandbySwitchClosesAndReopensTheBoothWithinAPass) {
    const auto created = service->send("POST", QStringLiteral("device/events"),
                                       R"({"name":"Live refresh","boothType":"iPad"})", token);
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    const QString id = created.json().value("event").toObject().value("id").toString();
    // A failing ASSERT in here leaves only the lambda. The test then goes on and fails again at
    // its next wait.
    const auto patch = [&](const QByteArray& body) {
        ASSERT_EQ(service->send("PATCH", QStringLiteral("device/events/") + id, body, token).status, 200);
    };
    patch(R"({"startTitle":"Welcome","standbyScreenEnabled":false})");
    ASSERT_EQ(service->send("PUT", QStringLiteral("device/events/") + id + QStringLiteral("/sharing-survey"),
                            R"({"enabled":true,"title":"One question","questions":[]})", token)
                  .status,
              200);

    settings->setEventServerID(id);
    BoothViewModel& m = makeServiceModel();
    m.livePollInterval = 100ms;
    LiveRefreshRun run(m);
    // The title is the sign that the first pass has been applied; only then do the open booth and
    // the missing override below say anything about the refresh.
    ASSERT_TRUE(waitUntil([&] { return settings->eventTitle() == QLatin1String("Welcome"); }));
    EXPECT_TRUE(waitUntil([&] { return settings->sharingSurveyTitle() == QStringLiteral("One question"); }));
    EXPECT_TRUE(m.isBoothOpen());
    EXPECT_FALSE(m.hasManualBoothOverride());

    // Another setting never counts as the operator's hand.
    patch(R"({"startTitle":"Hello again"})");
    ASSERT_TRUE(waitUntil([&] { return settings->eventTitle() == QLatin1String("Hello again"); }));
    EXPECT_FALSE(m.hasManualBoothOverride());

    patch(R"({"standbyScreenEnabled":true})");
    ASSERT_TRUE(waitUntil([&] { return !m.isBoothOpen(); }, 3000));
    // The standby switch, unlike the title, counts as a manual override. The booth therefore
    // closes although no schedule asked for it.
    EXPECT_TRUE(m.hasManualBoothOverride());
    patch(R"({"standbyScreenEnabled":false})");
    ASSERT_TRUE(waitUntil([&] { return m.isBoothOpen(); }, 3000));
    EXPECT_FALSE(*run.finished);
    // `contains` compares whole lines, so the logged line must be this prefix followed by the id
    // and nothing more.
    EXPECT_TRUE(newLogLines(QStringLiteral("DEBUG: live sync applied a dashboard update for event ")).contains(
        QStringLiteral("DEBUG: live sync applied a dashboard update for event ") + id));
    EXPECT_TRUE(newLogLines(QStringLiteral("DEBUG: live sync poll failed")).isEmpty());
}

TEST_F(LiveRefreshPeerTest, TheFirstPassIsFullAndLaterPassesSendTheLastUpdateTimeAsWritten) {
    // The tail makes this no date at all: the value has to be stored and sent back as plain text.
    // The "+", the spaces and the "&" are the characters that go wrong in a query when left
    // unescaped.
    const QString stamp = QStringLiteral("2026-06-10T09:41:27.512+02:00 & later");
    pollAnswer = QJsonDocument(QJsonObject{{"event", pollDocument(stamp, "First")}}).toJson(QJsonDocument::Compact);
    eventOnFullFetchOnly = true;
    BoothViewModel& m = startRefresh();
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(waitUntil([&] { return settings->eventTitle() == QLatin1String("First"); }));
    EXPECT_EQ(settings->eventUpdatedAt(), stamp);
    EXPECT_TRUE(waitUntil([&] { return settings->sharingSurveyTitle() == QStringLiteral("Tell us"); }));
    EXPECT_FALSE(sinceOf(pollTargets().first()).has_value());

    // Unchanged: nothing applied, and the same "since" again.
    ASSERT_TRUE(waitForPolls(pollTargets().size() + 2));
    // The first request is the full one without "since", so it is left out.
    const QList<QByteArray> later = pollTargets().mid(1);
    for (const QByteArray& target : later) {
        EXPECT_EQ(sinceOf(target), stamp) << target.toStdString();
        // Skips the six characters of "since=" and takes the rest of the target. A raw "&" would
        // mean the value was cut or another parameter follows.
        const QByteArray raw = target.mid(target.indexOf("since=") + 6);
        EXPECT_FALSE(raw.contains('+') || raw.contains(' ') || raw.contains('&')) << raw.toStdString();
    }
    EXPECT_EQ(settings->eventTitle(), QStringLiteral("First"));
    // One line for at least three polls: the unchanged answers applied nothing.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: live sync applied")).size(), 1);
    EXPECT_TRUE(m.isBoothOpen());
}

TEST_F(LiveRefreshPeerTest, BadAnswersAreLoggedTheSettingsKeptAndTheLoopGoesOn) {
    pollAnswer = QJsonDocument(QJsonObject{{"event", pollDocument("2026-06-10T09:41:27Z", "Kept")}}).toJson();
    eventOnFullFetchOnly = true;
    startRefresh();
    ASSERT_TRUE(waitUntil([&] { return settings->eventTitle() == QLatin1String("Kept"); }));

    // Each row spoils one of the two requests and leaves the other good. A null log prefix means
    // that side is not checked in that row.
    const struct {
        int pollStatus;
        const char* pollAnswer;
        int surveyStatus;
        const char* surveyAnswer;
        const char* pollLog;
        const char* surveyLog;
    } cases[] = {
        {200, R"({"event":{"id":"evt-1"}})", 200, R"({"enabled":true,"questions":[]})", "DEBUG: live sync poll failed: decoding(", nullptr},
        {200, "not json", 200, R"({"enabled":true,"questions":[]})", "DEBUG: live sync poll failed: decoding(", nullptr},
        {503, "down", 200, R"({"enabled":true,"questions":[]})", "DEBUG: live sync poll failed: server(Request failed (503).)", nullptr},
        {401, "{}", 200, R"({"enabled":true,"questions":[]})", "DEBUG: live sync poll failed: unauthorized", nullptr},
        {200, R"({"unchanged":true})", 200, R"({"enabled":"yes"})", nullptr, "DEBUG: live sync sharing-survey poll failed: decoding("},
        {200, R"({"unchanged":true})", 500, "{}", nullptr, "DEBUG: live sync sharing-survey poll failed: server("},
    };
    // From here on requests with "since" get `pollAnswer` too; otherwise the rows' poll answers
    // would never be sent.
    eventOnFullFetchOnly = false;
    for (const auto& c : cases) {
        // No saved copy of an earlier answer stands in for a failing one.
        QDir(OfflineCache::root()).removeRecursively();
        pollStatus = c.pollStatus;
        pollAnswer = c.pollAnswer;
        surveyStatus = c.surveyStatus;
        surveyAnswer = c.surveyAnswer;
        // Read after the answers are swapped, with no event loop turn in between, so each request
        // beyond this count gets the new answer. The arrival of the third one shows that the two
        // before it are finished and logged.
        const qsizetype polls = pollTargets().size();
        // Two whole passes with this answer.
        ASSERT_TRUE(waitForPolls(polls + 3)) << c.pollAnswer;
        for (const auto& [prefix, expected] : {std::pair{"DEBUG: live sync poll failed: ", c.pollLog},
                                               std::pair{"DEBUG: live sync sharing-survey poll failed: ", c.surveyLog}}) {
            const QStringList lines = newLogLines(QString::fromLatin1(prefix));
            if (expected) {
                ASSERT_FALSE(lines.isEmpty()) << c.pollAnswer;
                // The rows share one log, so only the newest line is compared with this row's
                // text.
                EXPECT_TRUE(lines.last().startsWith(QLatin1String(expected))) << lines.last().toStdString();
            }
        }
        EXPECT_EQ(settings->eventTitle(), QStringLiteral("Kept"));
        EXPECT_FALSE(*run->finished);
    }
    // The failed polls still refreshed the survey in the same pass.
    EXPECT_EQ(targets("/sharing-survey").size(), pollTargets().size());
}

TEST_F(LiveRefreshPeerTest, SignedOutNothingIsSentAndTheLoopWaitsForTheToken) {
    // SetUp stored a token, so it has to go before the loop takes its first look.
    KeychainStore::remove(tokenKey());
    startRefresh();
    // More than seven intervals of 40 ms, enough for a loop that ignored the missing token to show
    // itself.
    runEventLoopFor(300);
    EXPECT_TRUE(peer->requests().isEmpty());
    EXPECT_FALSE(*run->finished);
    EXPECT_TRUE(newLogLines(QStringLiteral("DEBUG: live sync")).isEmpty());

    storeToken(QStringLiteral("device-token"));
    EXPECT_TRUE(waitForPolls(1));
    // The first pass that could run was the full one.
    EXPECT_FALSE(sinceOf(pollTargets().first()).has_value());
}

TEST_F(LiveRefreshPeerTest, AnEventWithoutAServiceIdIsNeverPolled) {
    settings->setEventServerID(std::nullopt);
    startRefresh();
    // Unlike a missing token, a missing id is not waited for: the loop returns by itself, without
    // a cancel.
    EXPECT_TRUE(waitUntil([&] { return *run->finished; }, 1000));
    runEventLoopFor(150);
    EXPECT_TRUE(peer->requests().isEmpty());
}

TEST_F(LiveRefreshPeerTest, CancellingEndsTheWaitAtOnceAndNothingIsSentAfterIt) {
    BoothViewModel& m = startRefresh();
    // The loop is already running, but its first pass still waits for the network, so the new
    // interval comes in time for the first wait.
    m.livePollInterval = 60s;  // the wait after the first pass is long
    // The pass ends with the survey applied, and the wait begins at once.
    ASSERT_TRUE(waitUntil([&] { return settings->sharingSurveyTitle() == QStringLiteral("Tell us"); }));
    const qsizetype sent = peer->requests().size();
    // One pass is two requests, the event and the survey.
    EXPECT_EQ(sent, 2);
    QElapsedTimer clock;
    clock.start();
    run->cancellation->cancel();
    // Far below the 60 s interval, so finishing here can only come from the cancel and not from
    // the wait running out.
    ASSERT_TRUE(waitUntil([&] { return *run->finished; }, 5000));
    EXPECT_LT(clock.elapsed(), 5000);
    runEventLoopFor(200);
    EXPECT_EQ(peer->requests().size(), sent);

    // A model that goes ends its loop too.
    auto again = std::make_unique<LiveRefreshRun>(makeModelFor(QUrl(peer->origin() + QStringLiteral("/api/v1"))));
    // The second loop's first pass brings two more requests; the model is released only after they
    // were sent.
    ASSERT_TRUE(waitUntil([&] { return peer->requests().size() >= sent + 2; }));
    model.reset();
    runEventLoopFor(200);
    const qsizetype afterRelease = peer->requests().size();
    again->cancellation->cancel();
    // The coroutine has to reach its end although its model is gone, so the flag must still turn
    // true.
    EXPECT_TRUE(waitUntil([&] { return *again->finished; }, 5000));
    runEventLoopFor(100);
    EXPECT_EQ(peer->requests().size(), afterRelease);
}

TEST_F(LiveRefreshPeerTest, OnePassRunsTheScheduleOnce) {
    pollAnswer = QJsonDocument(QJsonObject{{"event", pollDocument("2026-06-10T09:41:27Z", "Once")}}).toJson();
    BoothViewModel& m = makeModelFor(QUrl(peer->origin() + QStringLiteral("/api/v1")));
    settle();
    // Taken after `settle`, so runs still pending from the model's creation are not counted.
    const int before = m.scheduleRunCount();
    m.applyRemoteUpdate(RemoteEvent::fromJson(pollDocument("2026-06-10T09:41:27Z", "Once")), QStringLiteral("evt-1"));
    settle();
    // The second turn would bring out an extra run queued by the first. The update writes several
    // settings, yet they must share one run.
    settle();
    EXPECT_EQ(m.scheduleRunCount(), before + 1);
}
