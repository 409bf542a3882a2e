// The print bridge client against the stand-in bridge: what a status, a scan
// and a connect leave behind for every kind of answer, and the decoding rules
// of the bridge's records.

#include "AwaitTask.h"
#include "PrintBridgeProcess.h"
#include "WaitUntil.h"

#include "Core/DebugLog.h"
#include "Core/Json.h"
#include "Platform/PiWiFiService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Both limits are 600 ms, so a stalled answer fails a test quickly, while the 200 ms delay used
// below still fits and the 1500 ms one does not.
PiWiFiService::Timing quickBridgeTiming() {
    return {.request = std::chrono::milliseconds(600), .connect = std::chrono::milliseconds(600)};
}

// Turns a DecodingError into nullopt, so a table of inputs can be checked with has_value(). An
// exception of another type is not caught here and fails the test that called it.
std::optional<PiWiFiService::Status> decodedStatus(const char* json) {
    try {
        return PiWiFiService::Status::fromJson(Json::parseObject(QByteArray(json)));
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

}  // namespace

TEST(PiWiFiServiceTest, AStatusNeedsConnectedAndInternetAndTakesNullForNone) {
    // Leaving out either flag makes the record unreadable, and so does a wrong type in an optional
    // field such as signal or ssid. A null ssid, state or message is accepted, and so is a key the
    // decoder does not know.
    const struct {
        const char* json;
        bool readable;
    } cases[] = {
        {R"({"connected":true,"internet":false})", true},
        {R"({"ssid":null,"connected":false,"internet":false,"state":null,"message":null,"extra":[1]})", true},
        {R"({"ssid":"Hall","connected":true,"internet":true,"signal":70,"ip":"10.0.0.9","state":"failed","message":"No"})",
         true},
        {R"({"connected":true})", false},
        {R"({"internet":true})", false},
        {R"({"connected":"yes","internet":true})", false},
        {R"({"connected":true,"internet":true,"signal":"strong"})", false},
        {R"({"connected":true,"internet":true,"ssid":5})", false},
        {R"([])", false},
    };
    for (const auto& c : cases) EXPECT_EQ(decodedStatus(c.json).has_value(), c.readable) << c.json;
    const std::optional<PiWiFiService::Status> nulls =
        decodedStatus(R"({"ssid":null,"connected":false,"internet":false,"state":null})");
    // The test has to stop here if decoding failed, because reading through an empty optional
    // below is undefined behaviour.
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->ssid);
    EXPECT_FALSE(nulls->state);
}

TEST(PiWiFiServiceTest, TheStatusFollowsTheLastAnswerWhateverItsHttpCode) {
    PrintBridgeProcess bridge;
    ASSERT_TRUE(bridge.isRunning());
    PiWiFiService wifi(quickBridgeTiming(), QUrl(bridge.origin()));
    // Before the first refresh the answer is neither yes nor no: reachable() is an empty optional,
    // distinct from the false that a failed refresh leaves.
    EXPECT_FALSE(wifi.reachable().has_value());
    EXPECT_FALSE(wifi.status().has_value());

    struct Case {
        const char* status;
        bool reachable;
    };
    // The order matters: "garbage" and "drop" each follow a good answer, so they show that a
    // failure clears the status held before. "http500" follows a failure and still counts, because
    // its body is a readable status; a redirect does not count.
    const Case cases[] = {
        {"normal", true}, {"garbage", false}, {"http500", true},   {"stall", false},
        {"normal", true}, {"drop", false},    {"redirect", false}, {"badJson", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(bridge.setControls({{QStringLiteral("status"), QLatin1String(c.status)}}));
        awaitTask(wifi.refreshStatus());
        EXPECT_EQ(wifi.reachable(), std::optional<bool>(c.reachable)) << c.status;
        EXPECT_EQ(wifi.status().has_value(), c.reachable) << c.status;
        // The fields are read just for the good answers, since after a failure there is no status
        // to read through.
        if (c.reachable) {
            EXPECT_EQ(wifi.status()->ssid, std::optional<QString>(QStringLiteral("Venue-Guest"))) << c.status;
            EXPECT_TRUE(wifi.status()->connected && wifi.status()->internet) << c.status;
        }
    }
    // A slow answer within the time-out counts; one after it does not.
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("status"), QStringLiteral("normal")}, {QStringLiteral("delayMs"), 200}}));
    awaitTask(wifi.refreshStatus());
    EXPECT_EQ(wifi.reachable(), std::optional<bool>(true));
    // 1500 ms is past the 600 ms limit. The refresh just before succeeded, so the empty status
    // afterwards shows that the older one is dropped rather than kept.
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("delayMs"), 1500}}));
    awaitTask(wifi.refreshStatus());
    EXPECT_EQ(wifi.reachable(), std::optional<bool>(false));
    EXPECT_FALSE(wifi.status());
    // With the delay back at 0, the failure that follows comes from the stopped bridge and not
    // from a late answer.
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("delayMs"), 0}}));

    // The bridge gone: nothing listens on its port.
    bridge.stop();
    awaitTask(wifi.refreshStatus());
    EXPECT_EQ(wifi.reachable(), std::optional<bool>(false));
    EXPECT_FALSE(wifi.status());
}

TEST(PiWiFiServiceTest, AnAddressThatIsNotWebNeverSendsAndCountsAsNoRoute) {
    for (const QString& base : {QStringLiteral("file:///etc"), QStringLiteral("ftp://127.0.0.1/"), QString()}) {
        // A new client for each address starts with reachable() empty, so the false below must
        // come from this refresh.
        PiWiFiService wifi(quickBridgeTiming(), QUrl(base));
        awaitTask(wifi.refreshStatus());
        EXPECT_EQ(wifi.reachable(), std::optional<bool>(false)) << base.toStdString();
        awaitTask(wifi.scan());
        EXPECT_EQ(wifi.error(), std::optional<QString>(PiWiFiService::scanFailedText())) << base.toStdString();
        // No answer counts as an accepted connect, so the call gives true even here, where the
        // status and the scan report failure.
        EXPECT_TRUE(awaitTask(wifi.connect(QStringLiteral("Hall"), QStringLiteral("secret123")))) << base.toStdString();
    }
}

TEST(PiWiFiServiceTest, AScanKeepsTheBridgesOrderAndABadAnswerKeepsTheLastList) {
    PrintBridgeProcess bridge;
    ASSERT_TRUE(bridge.isRunning());
    PiWiFiService wifi(quickBridgeTiming(), QUrl(bridge.origin()));
    const PiWiFiService::Networks seen = {{QStringLiteral("Venue-Guest"), 82, true},
                                          {QStringLiteral("Venue-Staff"), 64, true},
                                          {QStringLiteral("Cafe-Open"), 41, false}};

    QList<bool> scanning;
    // The slot reads isScanning() at the moment of the signal, so the list {true, false} proves
    // two things: the value has already changed when the signal goes out, and it changes once each
    // way.
    QObject::connect(&wifi, &PiWiFiService::isScanningChanged, [&] { scanning.append(wifi.isScanning()); });
    awaitTask(wifi.scan());
    EXPECT_EQ(wifi.networks(), seen);
    EXPECT_FALSE(wifi.error());
    EXPECT_EQ(scanning, (QList<bool>{true, false}));

    // One entry without "secured": the list stays, the error shows.
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("scan"), QStringLiteral("badEntry")}}));
    awaitTask(wifi.scan());
    // One bad entry rejects the whole answer: the two sides are compared in full, so a partly
    // replaced list would fail.
    EXPECT_EQ(wifi.networks(), seen);
    // The wording is spelled out here, which pins the text shown to the user. The other checks
    // compare with scanFailedText() and would follow a change of it.
    EXPECT_EQ(wifi.error(), std::optional<QString>(QStringLiteral("Couldn't scan for Wi-Fi networks.")));

    // The next scan clears the error before its request goes; no answer in time fails it again.
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("scan"), QStringLiteral("stall")}}));
    QList<bool> errorWhileScanning;
    // Connected while the error of the bad entry is still set, so the first signal is the clearing
    // (false) and the second is the new failure (true) after the 600 ms limit.
    QObject::connect(&wifi, &PiWiFiService::errorChanged, [&] { errorWhileScanning.append(wifi.error().has_value()); });
    awaitTask(wifi.scan());
    EXPECT_EQ(errorWhileScanning, (QList<bool>{false, true}));
    EXPECT_FALSE(wifi.isScanning());

    // A body that is not JSON, or no answer at all, fails the same way.
    for (const char* mode : {"badJson", "drop"}) {
        ASSERT_TRUE(bridge.setControls({{QStringLiteral("scan"), QLatin1String(mode)}}));
        awaitTask(wifi.scan());
        EXPECT_EQ(wifi.networks(), seen) << mode;
        EXPECT_EQ(wifi.error(), std::optional<QString>(PiWiFiService::scanFailedText())) << mode;
    }

    // An empty list empties it.
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("scan"), QStringLiteral("empty")}}));
    awaitTask(wifi.scan());
    // An empty list is a valid answer, unlike the failures above: it replaces the three networks
    // and clears the error.
    EXPECT_TRUE(wifi.networks().isEmpty());
    EXPECT_FALSE(wifi.error());
}

TEST(PiWiFiServiceTest, AConnectIsAcceptedByA2xxOrByNoAnswerAndRefusedByAnyOtherCode) {
    PrintBridgeProcess bridge(300);
    ASSERT_TRUE(bridge.isRunning());
    PiWiFiService wifi(quickBridgeTiming(), QUrl(bridge.origin()));

    EXPECT_TRUE(awaitTask(wifi.connect(QStringLiteral("Venue-Staff"), QStringLiteral("staff-pass"))));
    EXPECT_EQ(bridge.countRequests(QStringLiteral("POST"), QStringLiteral("/api/connect")), 1);
    // The bridge switches on its own; the client does not ask for the status.
    EXPECT_EQ(bridge.countRequests(QStringLiteral("GET"), QStringLiteral("/api/status")), 0);
    // The first refresh comes straight after the connect, to catch the bridge while it is still
    // switching. Polling first could miss the "connecting" state.
    awaitTask(wifi.refreshStatus());
    ASSERT_TRUE(wifi.status());
    EXPECT_EQ(wifi.status()->state, std::optional<QString>(QStringLiteral("connecting")));
    // The status changes only when it is asked for, so each try refreshes first. The test for a
    // status comes before the ssid is read, because a refresh may leave none.
    EXPECT_TRUE(waitUntil(
        [&] {
            awaitTask(wifi.refreshStatus());
            return wifi.status() && wifi.status()->ssid == QStringLiteral("Venue-Staff");
        },
        5000));
    // Joining a network and having internet are separate facts: the ssid has changed, yet internet
    // is still false.
    EXPECT_FALSE(wifi.status()->internet);

    // A 401 is a real answer, so the connect is refused, unlike the stall below, which gives no
    // answer at all.
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("connectStatus"), 401}}));
    EXPECT_FALSE(awaitTask(wifi.connect(QStringLiteral("Venue-Guest"), QStringLiteral("guest-pass"))));
    // connectStatus goes back to 200 in the same step, so the earlier 401 cannot play a part in
    // the result of the stalled request.
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("connectStatus"), 200}, {QStringLiteral("connect"), QStringLiteral("stall")}}));
    EXPECT_TRUE(awaitTask(wifi.connect(QStringLiteral("Venue-Guest"), QStringLiteral("guest-pass"))));
}

TEST(PiWiFiServiceTest, AScanTakesEveryNameAsSentRepeatedEmptyOrRightToLeftAndTenThousandOfThem) {
    PrintBridgeProcess bridge;
    ASSERT_TRUE(bridge.isRunning());
    // Ten seconds instead of 600 ms, so that the answer with ten thousand networks is not cut off
    // by the time-out. The connect limit keeps its default.
    PiWiFiService wifi(PiWiFiService::Timing{.request = std::chrono::milliseconds(10000)}, QUrl(bridge.origin()));
    // The first and last entries are equal in all three fields and the second differs in signal
    // alone, so merging by name or by whole entry would show. The null name compares equal to an
    // empty one, and the override character U+202E must survive.
    const PiWiFiService::Networks odd = {{QStringLiteral("Hall"), 90, true},
                                         {QStringLiteral("Hall"), 40, true},
                                         {QString(), 10, false},
                                         {QStringLiteral("\u05E8\u05E9\u05EA \u05D0\u05D5\u05E8\u05D7\u05D9\u05DD"), 55, true},
                                         {QStringLiteral("\u202EnepO"), 20, false},
                                         {QStringLiteral("Hall"), 90, true}};
    QJsonArray sent;
    // The controls are built from the expected list itself, so what is sent and what is compared
    // cannot drift apart.
    for (const PiWiFiService::Network& n : odd)
        sent.append(QJsonObject{{QStringLiteral("ssid"), n.ssid}, {QStringLiteral("signal"), n.signal},
                                {QStringLiteral("secured"), n.secured}});
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("networks"), sent}}));
    awaitTask(wifi.scan());
    EXPECT_EQ(wifi.networks(), odd) << "nothing merged, dropped, trimmed or reordered";

    ASSERT_TRUE(bridge.setControls({{QStringLiteral("networks"), QJsonArray()}, {QStringLiteral("extraNetworks"), 10000}}));
    awaitTask(wifi.scan());
    // The test stops on a wrong size, since first() and last() must not be called on an empty
    // list.
    ASSERT_EQ(wifi.networks().size(), 10000);
    EXPECT_EQ(wifi.networks().first().ssid, QStringLiteral("Hall-00001"));
    EXPECT_EQ(wifi.networks().last().ssid, QStringLiteral("Hall-10000"));
    EXPECT_FALSE(wifi.error());
}

TEST(PiWiFiServiceTest, ADroppedConnectCountsAsSentAndThePasswordReachesNoLog) {
    PrintBridgeProcess bridge;
    ASSERT_TRUE(bridge.isRunning());
    PiWiFiService wifi(quickBridgeTiming(), QUrl(bridge.origin()));
    const QString password = QStringLiteral("pw-7fQ2-never-logged");
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("connect"), QStringLiteral("drop")}}));
    EXPECT_TRUE(awaitTask(wifi.connect(QStringLiteral("Venue-Staff"), password)));
    // At least one rather than exactly one: what matters is that the request reached the bridge
    // before the connection was dropped.
    EXPECT_GE(bridge.countRequests(QStringLiteral("POST"), QStringLiteral("/api/connect")), 1);

    // The refused connect is run as well, so the log is searched after both the dropped and the
    // refused path had a chance to write the password.
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("connect"), QStringLiteral("normal")}, {QStringLiteral("connectStatus"), 401}}));
    EXPECT_FALSE(awaitTask(wifi.connect(QStringLiteral("Venue-Staff"), password)));

    // Lines still waiting to be written would be missing from the file, so they are flushed before
    // it is read.
    DebugLog::flush();
    QFile log(DebugLog::filePath());
    // If the log file cannot be opened there is nothing to search, and this check is skipped.
    if (log.open(QIODevice::ReadOnly)) EXPECT_FALSE(log.readAll().contains(password.toUtf8()));
    EXPECT_FALSE(bridge.accessLog().join(QLatin1Char('\n')).contains(password));
}
