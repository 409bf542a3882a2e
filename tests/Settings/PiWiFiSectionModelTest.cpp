// The print bridge Wi-Fi section against the stand-in bridge: which body it
// shows for each state of the bridge, the texts of the status block, picking
// a network and the change with its polling, shortened.

#include "PrintBridgeProcess.h"
#include "WaitUntil.h"

#include "Settings/PiWiFiSectionModel.h"
#include "UI/Vorquil.h"

#include <QCoro/QCoroTask>
#include <QAbstractItemModelTester>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so a test starts with its own bridge process,
// fresh controls and request counts of zero. Tests steer the bridge through setControls, drive the
// section as its view would, and then judge both sides: the section's properties and the requests
// that reached the bridge.
class PiWiFiSectionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bridge.isRunning()); }

    // The short times keep the tests quick: a poll every 100 ms and 500 ms before a request gives
    // up. A test about the poll limit passes a small maxPolls, because a silent bridge can cost a
    // full time-out per poll.
    std::unique_ptr<PiWiFiSectionModel> makeSection(int maxPolls = 40) {
        PiWiFiSectionModel::Timing timing;
        timing.pollInterval = std::chrono::milliseconds(100);
        timing.maxPolls = maxPolls;
        timing.service = {.request = std::chrono::milliseconds(500), .connect = std::chrono::milliseconds(500)};
        return std::make_unique<PiWiFiSectionModel>(timing, QUrl(bridge.origin()));
    }
    // Opens the section and waits for the bridge's first answer.
    static bool openAndWait(PiWiFiSectionModel& section) {
        // This toggles, so the section passed in must still be collapsed. The body leaves
        // "waiting" on a failed request as well, so true means that the first request has ended,
        // not that the bridge answered; callers check the body themselves.
        section.toggleExpanded();
        return waitUntil([&] { return section.body() != QLatin1String("waiting"); }, 5000);
    }
    // The counts run over the bridge's whole life, so a test that made earlier requests takes a
    // baseline first and compares the difference.
    int statusRequests() const { return bridge.countRequests(QStringLiteral("GET"), QStringLiteral("/api/status")); }
    int connects() const { return bridge.countRequests(QStringLiteral("POST"), QStringLiteral("/api/connect")); }

    PrintBridgeProcess bridge{600};
};

}  // namespace

TEST_F(PiWiFiSectionTest, TheStatusBlockTellsWhereTheBridgeIsAndTheQRCodeAlwaysShows) {
    const QColor orange = QColor(0xFF, 0x95, 0x00);
    struct Case {
        const char* name;
        QJsonObject controls;
        const char* body;
        QString title;
        QString detail;
        QColor dot;
    };
    // A case names just the control it cares about. The empty title and detail of the last one
    // mean that an unreachable bridge leaves no status text behind, while the dot still turns red.
    const QList<Case> cases = {
        {"joined with internet", {{"joined", "Venue-Guest"}}, "status", "Connected to Venue-Guest", "Internet works",
         Vorquil::green()},
        {"joined without internet", {{"joined", "Venue-Staff"}}, "status", "Connected to Venue-Staff",
         "Connected, but no internet", orange},
        {"no network", {{"joined", QJsonValue()}}, "status", "Not connected to any Wi-Fi",
         "Printing on this hotspot still works; online sharing needs internet", Vorquil::red()},
        {"no answer", {{"status", "stall"}}, "unreachable", {}, {}, Vorquil::red()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The controls go in before the section exists, so its first answer already belongs to
        // this case.
        ASSERT_TRUE(bridge.setControls(c.controls));
        std::unique_ptr<PiWiFiSectionModel> section = makeSection();
        EXPECT_FALSE(section->expanded());
        EXPECT_EQ(section->body(), QStringLiteral("waiting"));
        const int asked = statusRequests();
        ASSERT_TRUE(openAndWait(*section));
        // Exactly one more request: building the section asks nothing that lasts beyond the
        // baseline, and opening it asks once without polling.
        EXPECT_EQ(statusRequests(), asked + 1);
        EXPECT_EQ(section->body(), QLatin1String(c.body));
        EXPECT_EQ(section->statusTitle(), c.title);
        EXPECT_EQ(section->statusDetail(), c.detail);
        EXPECT_EQ(section->dotColor(), c.dot);
        EXPECT_TRUE(section->showsQRCode());
        EXPECT_EQ(section->baseURLText(), bridge.origin());
        // Both controls are put back, since the next case sets one of them at most and would
        // otherwise inherit a stalled status or another network.
        ASSERT_TRUE(bridge.setControls({{"status", "normal"}, {"joined", "Venue-Guest"}}));
    }
    // "Check again" after the bridge came back shows its status.
    ASSERT_TRUE(bridge.setControls({{"status", "garbage"}}));
    std::unique_ptr<PiWiFiSectionModel> section = makeSection();
    ASSERT_TRUE(openAndWait(*section));
    // An answer that cannot be read counts the same as no answer.
    EXPECT_EQ(section->body(), QStringLiteral("unreachable"));
    ASSERT_TRUE(bridge.setControls({{"status", "normal"}}));
    section->checkAgain();
    EXPECT_TRUE(waitUntil([&] { return section->body() == QLatin1String("status"); }, 3000));
}

TEST_F(PiWiFiSectionTest, ScannedRowsLeadToThePasswordEntryAndConnectSendsWhatWasTyped) {
    std::unique_ptr<PiWiFiSectionModel> section = makeSection();
    // The tester follows the model's signals from before the first scan and aborts the run if rows
    // change without the proper notifications. It is declared after the section, so it is
    // destroyed first.
    QAbstractItemModelTester tester(section->networks(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(openAndWait(*section));
    EXPECT_EQ(section->changeButtonText(), QStringLiteral("Change Wi-Fi"));
    EXPECT_FALSE(section->showsOtherNetwork());
    section->changeWiFi();
    // The text changes inside the call, before the event loop has run, so the button shows the
    // scan at once.
    EXPECT_EQ(section->changeButtonText(), QStringLiteral("Scanning…"));
    ASSERT_TRUE(waitUntil([&] { return !section->isScanning(); }, 3000));
    PiWiFiNetworkListModel* rows = section->networks();
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->data(rows->index(0), PiWiFiNetworkListModel::ssidRole).toString(), QStringLiteral("Venue-Guest"));
    EXPECT_EQ(rows->data(rows->index(0), PiWiFiNetworkListModel::signalTextRole).toString(), QStringLiteral("82%"));
    EXPECT_FALSE(rows->data(rows->index(2), PiWiFiNetworkListModel::securedRole).toBool());
    EXPECT_TRUE(section->showsOtherNetwork());

    // "Other network…" with no name typed does nothing.
    section->pickOtherNetwork();
    EXPECT_TRUE(section->picksOtherNetwork());
    // No scanned row tells whether a typed network is secured, so it is treated as secured and the
    // password field is offered.
    EXPECT_TRUE(section->pickingSecured());
    section->setPassword(QStringLiteral("whatever1"));
    section->connectPicked();
    // A request that must not happen cannot be waited for, so the event loop gets a fixed 150 ms
    // in which a wrongly started one would reach the bridge.
    runEventLoopFor(150);
    EXPECT_EQ(connects(), 0);
    EXPECT_TRUE(section->isPicking());
    section->cancel();
    EXPECT_FALSE(section->isPicking());
    // Cancelling also drops the typed password, so it cannot carry over to the network picked
    // next.
    EXPECT_TRUE(section->password().isEmpty());

    // An open network: no password field, the empty password goes.
    section->pick(2);
    EXPECT_EQ(section->pickingName(), QStringLiteral("Cafe-Open"));
    EXPECT_FALSE(section->pickingSecured());
    section->connectPicked();
    EXPECT_TRUE(section->switching());
    EXPECT_TRUE(section->showsProgress());
    EXPECT_EQ(section->progressText(),
              QStringLiteral("Switching to Cafe-Open… this can take up to a minute. If this device drops off, reconnect "
                             "it to the print bridge."));
    EXPECT_FALSE(section->isPicking());
    // switchesEnded counts finished changes whether they worked or not: it reaches 1 here and 2
    // after the failed change below. The new status is awaited separately afterwards.
    ASSERT_TRUE(waitUntil([&] { return section->switchesEnded() == 1; }, 8000));
    EXPECT_EQ(connects(), 1);
    ASSERT_TRUE(waitUntil([&] { return section->statusTitle() == QLatin1String("Connected to Cafe-Open"); }, 3000));
    EXPECT_FALSE(section->showsProgress());
    EXPECT_TRUE(section->failureMessage().isEmpty());

    // A name typed for an unlisted network goes as typed; the bridge cannot
    // see it and says so.
    section->pickOtherNetwork();
    // The spaces at both ends are deliberate: they are legal in a network name, and trimming them
    // would ask for a different network. The failure message has to repeat them too.
    section->setManualSSID(QStringLiteral(" Hidden Hall "));
    section->setPassword(QStringLiteral("hall-password"));
    section->connectPicked();
    ASSERT_TRUE(waitUntil([&] { return section->switchesEnded() == 2; }, 8000));
    EXPECT_EQ(connects(), 2);
    EXPECT_TRUE(section->password().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !section->failureMessage().isEmpty(); }, 3000));
    EXPECT_TRUE(section->failureMessage().contains(QStringLiteral(" Hidden Hall "))) << section->failureMessage().toStdString();
    // A failed change leaves the earlier connection on display.
    EXPECT_EQ(section->statusTitle(), QStringLiteral("Connected to Cafe-Open"));
}

TEST_F(PiWiFiSectionTest, ABridgeThatStaysSilentDuringAChangeIsPolledAtMostTheLimitThenOnceMore) {
    std::unique_ptr<PiWiFiSectionModel> section = makeSection(4);
    ASSERT_TRUE(openAndWait(*section));
    // Each request waits its whole time-out (a dropped connection would be
    // tried again by the network layer).
    ASSERT_TRUE(bridge.setControls({{"status", "stall"}}));
    // Taken after the opening request, so the difference below holds nothing but the change's own
    // status requests.
    const int before = statusRequests();
    section->pick(-1);  // out of range: nothing
    EXPECT_FALSE(section->isPicking());
    section->switchTo(QStringLiteral("Venue-Staff"));
    ASSERT_TRUE(waitUntil([&] { return section->body() == QLatin1String("unreachable"); }, 3000));
    // A failed poll already turns the body to "unreachable", but it does not end the change;
    // polling goes on until the limit.
    EXPECT_TRUE(section->switching());
    ASSERT_TRUE(waitUntil([&] { return section->switchesEnded() == 1; }, 8000));
    EXPECT_FALSE(section->switching());
    EXPECT_EQ(section->progressText(), PiWiFiSectionModel::defaultProgressText());
    // With a limit of 4 the change makes four polls and then one last status request, 4 + 1 = 5.
    // The wait is needed because the count of ended switches can rise before that last request
    // arrives.
    ASSERT_TRUE(waitUntil([&] { return statusRequests() == before + 5; }, 3000)) << statusRequests() - before;
    // Several poll intervals of 100 ms pass here, enough for a sixth request to show up if polling
    // had not stopped.
    runEventLoopFor(400);
    EXPECT_EQ(statusRequests(), before + 5);
}

TEST_F(PiWiFiSectionTest, AChangeTheBridgeReportsShowsOnlyTheProgressRowAndOutlivesTheSection) {
    std::unique_ptr<PiWiFiSectionModel> section = makeSection();
    ASSERT_TRUE(openAndWait(*section));
    // A change started elsewhere: the default text, no list.
    ASSERT_TRUE(bridge.setControls({{"switchMs", 5000}}));
    PiWiFiService other(PiWiFiService::Timing{}, QUrl(bridge.origin()));
    // A QCoro task starts running when it is called, so the request goes out without being
    // awaited. This second service plays another device, and the section has no part in its
    // change.
    QCoro::Task<bool> elsewhere = other.connect(QStringLiteral("Venue-Staff"), QStringLiteral("staff-pass"));
    ASSERT_TRUE(waitUntil([&] { return connects() == 1; }, 3000));
    section->checkAgain();
    ASSERT_TRUE(waitUntil([&] { return section->showsProgress(); }, 3000));
    // Progress can come from the bridge's status alone; switching() stays false because this
    // section did not start the change.
    EXPECT_FALSE(section->switching());
    EXPECT_EQ(section->progressText(), PiWiFiSectionModel::defaultProgressText());

    // A change started here keeps polling after the section goes.
    ASSERT_TRUE(bridge.setControls({{"switchMs", 1000}}));
    section->switchTo(QStringLiteral("Venue-Guest"));
    // The section is destroyed only once its connect request has arrived, so the change is truly
    // under way by then.
    ASSERT_TRUE(waitUntil([&] { return connects() == 2; }, 3000));
    section.reset();
    // Read after the reset, so requests made while the section was alive do not count towards the
    // three expected below.
    const int afterGone = statusRequests();
    EXPECT_TRUE(waitUntil([&] { return statusRequests() >= afterGone + 3; }, 5000));
}
