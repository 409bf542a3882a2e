// Survey answers and print reports: against the stand-in service, and
// against a scripted peer for the answers and paths the service never gives.

#include "BoothServiceModelFixture.h"

#include "Model/EventReportBodies.h"

#include <QJsonArray>

namespace {

const QString demoEvent = QStringLiteral("demo-ipad");

// Prints copies the way the share screen does: each one only while a manual
// print is allowed.
int printCopies(BoothViewModel& model, int copies) {
    int printed = 0;
    // The limit is asked again before each copy, so the result is the number that was allowed,
    // which can be less than the number requested: with two prints left, asking for three returns
    // 2.
    for (int i = 0; i < copies && model.canManuallyPrint(); ++i, ++printed) model.registerPrint(false);
    return printed;
}

}  // namespace

// One pre-session, one post-capture and one sharing survey are submitted in a session, a second
// session is started, and the answers the service kept are compared with the first session's id.
TEST_F(BoothServiceTest, SurveyAnswersReachTheServiceWithTheSessionTheyWereGivenIn) {
    settings->setEventServerID(demoEvent);
    settings->setBoothType(QStringLiteral("DSLR"));
    BoothViewModel& m = makeServiceModel();
    m.start(CaptureMode::photo, false);
    // Copied before the second start, because the expected reports must carry the id that was
    // current when the answers were given.
    const QString session = m.currentSessionID();

    m.submitPreSessionSurvey({{QStringLiteral("name"), QStringLiteral("Ada")}, {QStringLiteral("optIn"), QStringLiteral("true")}});
    m.submitPostCaptureSurvey({{QStringLiteral("rating"), QStringLiteral("5")}});
    // The three entries cover a chosen option, free text and no answer at all. An absent value
    // leaves its key out of the JSON instead of sending null, so q3 arrives with its questionId
    // alone.
    m.submitSharingSurveyResponse({{QStringLiteral("q1"), QStringLiteral("Instagram"), std::nullopt},
                                   {QStringLiteral("q2"), std::nullopt, QStringLiteral("my own words")},
                                   {QStringLiteral("q3"), std::nullopt, std::nullopt}});
    // A later session's id does not alter reports already made.
    m.setStage(BoothStage::welcome);
    m.start(CaptureMode::photo, false);

    // Reports are sent in the background, so their arrival has to be awaited. This is an ASSERT
    // because the at(0), at(1) and first() calls below need lists that are filled.
    ASSERT_TRUE(waitUntil([&] {
        return keptAnswers(QStringLiteral("survey-response")).size() == 2 &&
               keptAnswers(QStringLiteral("sharing-survey-response")).size() == 1;
    }));
    const QList<QJsonObject> surveys = keptAnswers(QStringLiteral("survey-response"));
    QJsonObject pre = surveys.at(0), post = surveys.at(1);
    if (pre.value("stage") != QLatin1String("pre")) std::swap(pre, post);  // two reports in flight at once
    // Whole objects are compared, so an extra key or a changed type fails too: "true" and "5" must
    // stay strings and not become a boolean or a number.
    EXPECT_EQ(pre, (QJsonObject{{"stage", "pre"}, {"sessionId", session},
                                {"answers", QJsonObject{{"name", "Ada"}, {"optIn", "true"}}}}));
    EXPECT_EQ(post, (QJsonObject{{"stage", "post"}, {"sessionId", session}, {"answers", QJsonObject{{"rating", "5"}}}}));
    EXPECT_EQ(keptAnswers(QStringLiteral("sharing-survey-response")).first(),
              (QJsonObject{{"sessionId", session},
                           {"answers", QJsonArray{QJsonObject{{"questionId", "q1"}, {"choice", "Instagram"}},
                                                  QJsonObject{{"questionId", "q2"}, {"openEnded", "my own words"}},
                                                  QJsonObject{{"questionId", "q3"}}}}}));
    EXPECT_TRUE(newLogLines(QStringLiteral("DEBUG: survey response submit failed")).isEmpty());
}

TEST_F(BoothServiceTest, EachPrintedCopyIsOneReportAndTheLimitsStopManualCopies) {
    settings->setEventServerID(demoEvent);
    BoothViewModel& m = makeServiceModel();
    // Asks the service for its own total, so the test compares what arrived and not just the
    // model's counters. A missing field reads as 0, which keeps the waits below polling until they
    // time out.
    const auto copiesPrinted = [&] {
        return service->send("GET", QStringLiteral("device/events/demo-ipad/analytics"), {}, token)
            .json()
            .value(QStringLiteral("copiesPrinted"))
            .toInt();
    };

    EXPECT_EQ(printCopies(m, 3), 3);
    EXPECT_EQ(m.sessionPrintCount(), 3);
    EXPECT_EQ(m.eventPrintCount(), 3);
    EXPECT_TRUE(waitUntil([&] { return copiesPrinted() == 3; }));

    // Two per session: the third copy is refused before it is printed.
    settings->setMaxPrintsPerSession(2);
    settings->setBoothType(QStringLiteral("DSLR"));
    // Starting a session sets its print count back to zero. Had the earlier 3 carried over, the
    // limit of 2 would refuse every copy; instead two pass, and the event count goes from 3 to 5.
    m.start(CaptureMode::photo, false);
    EXPECT_EQ(printCopies(m, 3), 2);
    EXPECT_EQ(m.eventPrintCount(), 5);
    EXPECT_TRUE(waitUntil([&] { return copiesPrinted() == 5; }));
    EXPECT_TRUE(newLogLines(QStringLiteral("DEBUG: register-print failed")).isEmpty());
}

TEST_F(BoothModelTest, TheManualPrintRule) {
    const struct {
        bool autoPrinted;
        bool allowAfterAuto;
        // Zero means no limit per session.
        qint64 perSession;
        // Here nullopt means no limit, while 0 is a real limit that refuses even the first copy,
        // as the last row shows.
        std::optional<qint64> perEvent;
        int printsBefore;
        bool allowed;
    } cases[] = {
        {false, true, 0, std::nullopt, 40, true},   // no limits
        {true, true, 0, std::nullopt, 1, true},     // auto print, manual allowed after it
        {true, false, 0, std::nullopt, 1, false},   // auto print ends manual printing
        {false, false, 0, std::nullopt, 3, true},   // the auto rule needs an auto print
        {false, true, 2, std::nullopt, 1, true},
        {false, true, 2, std::nullopt, 2, false},
        {false, true, 0, 10, 9, true},
        {false, true, 0, 10, 10, false},
        {true, true, 0, 10, 10, false},
        {false, true, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        settings->setAllowManualPrintAfterAuto(c.allowAfterAuto);
        settings->setMaxPrintsPerSession(c.perSession);
        settings->setMaxPrintsPerEvent(c.perEvent);
        // Each row needs its own model, since the prints made for one row would otherwise count
        // against the limits of the next.
        BoothViewModel& m = makeModel();
        // Only the first print of a row can be the automatic one. registerPrint is called
        // directly, without asking canManuallyPrint, so the counts reach exactly printsBefore:
        // with a limit of 10, nine prints still allow another and ten do not.
        for (int i = 0; i < c.printsBefore; ++i) m.registerPrint(c.autoPrinted && i == 0);
        EXPECT_EQ(m.canManuallyPrint(), c.allowed)
            << c.autoPrinted << c.allowAfterAuto << " " << c.perSession << " " << c.printsBefore;
    }

    // The per-event limit counts this launch, across sessions.
    settings->setMaxPrintsPerSession(0);
    settings->setMaxPrintsPerEvent(10);
    settings->setBoothType(QStringLiteral("DSLR"));
    BoothViewModel& m = makeModel();
    // The automatic print uses up one of the ten, and three sessions of three copies use the rest:
    // 1 + 3 + 3 + 3 = 10. The last session therefore still gets all its copies, and only then is
    // printing refused.
    m.registerPrint(true);
    for (int session = 0; session < 3; ++session) {
        m.setStage(BoothStage::welcome);
        m.start(CaptureMode::photo, false);
        printCopies(m, 3);
    }
    EXPECT_EQ(m.eventPrintCount(), 10);
    EXPECT_EQ(m.sessionPrintCount(), 3);
    EXPECT_FALSE(m.canManuallyPrint());
    // The automatic print came before the first start, and starting a session clears that mark.
    EXPECT_FALSE(m.didAutoPrintThisCapture());
}

TEST_F(BoothPeerTest, ReportsAreLoggedOnlyWhenTheyFail) {
    QByteArray answer;
    int status = 200;
    // The handler reads status and answer by reference, so assigning them changes the next reply.
    // They are declared before the peer so that they outlive it.
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(status, answer); });
    storeToken(QStringLiteral("device-token"));
    settings->setEventServerID(QStringLiteral("evt-1"));
    BoothViewModel& m = makeModelFor(QUrl(peer.origin() + QStringLiteral("/api/v1")));

    // An acknowledgement counts as decoded when ok is a boolean, whichever value it has. A missing
    // ok, a string or a body that is not JSON is a decoding failure, and an error status is logged
    // with the server's message and code.
    const struct {
        int status;
        const char* body;
        const char* logged;  // nullptr: nothing
    } cases[] = {
        {200, R"({"ok":true})", nullptr},
        {200, R"({"ok":false})", nullptr},
        {200, R"({"accepted":true})", "DEBUG: register-print failed: decoding("},
        {200, R"({"ok":"yes"})", "DEBUG: register-print failed: decoding("},
        {200, "<html>", "DEBUG: register-print failed: decoding("},
        {422, R"({"error":"Event is over.","code":"EVENT_PAST"})",
         "DEBUG: register-print failed: server(Event is over., code: EVENT_PAST)"},
    };
    for (const auto& c : cases) {
        status = c.status;
        answer = c.body;
        // Requests and log lines pile up over the rows, so each row checks growth from these
        // starting counts.
        const qsizetype requests = peer.requests().size();
        const qsizetype failures = newLogLines(QStringLiteral("DEBUG: register-print failed")).size();
        m.registerPrint(false);
        ASSERT_TRUE(waitUntil([&] { return peer.requests().size() == requests + 1; }));
        // The peer sees the request before the model has handled the reply. A silent row has no
        // event to wait for, so this pause gives an unwanted log line time to appear.
        runEventLoopFor(50);
        const QStringList logged = newLogLines(QStringLiteral("DEBUG: register-print failed"));
        if (!c.logged) {
            EXPECT_EQ(logged.size(), failures) << c.body;
        } else {
            ASSERT_TRUE(waitUntil([&] { return newLogLines(QStringLiteral("DEBUG: register-print failed")).size() == failures + 1; }))
                << c.body;
            EXPECT_TRUE(newLogLines(QStringLiteral("DEBUG: register-print failed")).last().startsWith(QLatin1String(c.logged)))
                << newLogLines(QStringLiteral("DEBUG: register-print failed")).last().toStdString();
        }
        const ScriptedHttpPeer::Request& sent = peer.requests().last();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.target, "/api/v1/device/events/evt-1/register-print");
        EXPECT_EQ(sent.headers.value("authorization"), "Bearer device-token");
        // Each registerPrint call reports a single copy, not a running total.
        EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(), (QJsonObject{{"count", 1}}));
    }

    // A survey acknowledgement that does not decode is logged the same way.
    answer = "{}";
    status = 200;
    // An empty answer list is still sent, as the target checked below shows.
    m.submitSharingSurveyResponse({});
    ASSERT_TRUE(waitUntil([&] {
        return !newLogLines(QStringLiteral("DEBUG: sharing survey response submit failed: decoding(")).isEmpty();
    }));
    EXPECT_EQ(peer.requests().last().target, "/api/v1/device/events/evt-1/sharing-survey/responses");
}

TEST_F(BoothPeerTest, EventIdsStayOneSegmentAndNothingGoesWithoutAnIdOrAToken) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, R"({"ok":true})"); });
    settings->setBoothType(QStringLiteral("DSLR"));
    BoothViewModel& m = makeModelFor(QUrl(peer.origin() + QStringLiteral("/api/v1")));

    // No service id, no token: nothing is sent and nothing is logged.
    storeToken(QStringLiteral("device-token"));
    // Here the token is stored but there is no event id; further down the id is set and the token
    // removed, so each is shown to be required by itself.
    m.registerPrint(false);
    m.submitPreSessionSurvey({});
    settings->setEventServerID(QStringLiteral("evt-1"));
    KeychainStore::remove(tokenKey());
    m.registerPrint(false);
    m.submitSharingSurveyResponse({});
    // Nothing is expected to happen, so there is no condition to wait on, only a fixed time in
    // which a request could have shown up.
    runEventLoopFor(200);
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_EQ(m.eventPrintCount(), 2);  // counted all the same
    EXPECT_TRUE(newLogLines(QStringLiteral("DEBUG: ")).filter(QStringLiteral("failed")).isEmpty());

    storeToken(QStringLiteral("device-token"));
    // Left unescaped, the slash would split the id into two path segments and address another
    // route.
    settings->setEventServerID(QStringLiteral("a/b"));
    m.registerPrint(false);
    ASSERT_TRUE(waitUntil([&] { return peer.requests().size() == 1; }));
    EXPECT_EQ(peer.requests().first().target, "/api/v1/device/events/a%2Fb/register-print");

    // Dots are not percent-encoded, so escaping cannot keep this id from meaning the parent path.
    // It is refused before sending: the failure is logged and the peer's request count stays at 1.
    settings->setEventServerID(QStringLiteral(".."));
    m.registerPrint(false);
    ASSERT_TRUE(waitUntil([&] { return !newLogLines(QStringLiteral("DEBUG: register-print failed: ")).isEmpty(); }));
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: register-print failed: ")).first(),
              QStringLiteral("DEBUG: register-print failed: server(Request failed (invalid path).)"));
    runEventLoopFor(100);
    EXPECT_EQ(peer.requests().size(), 1);
}
