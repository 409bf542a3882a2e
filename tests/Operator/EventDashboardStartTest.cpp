// Starting an event from its dashboard against the stand-in service: the
// system check, one start-session request (counted in the service's request
// log), the live event recorded whatever the answer, and the booth handed
// the dashboard's own copy of the event.

#include "EventDashboardFixture.h"

#include "WaitUntil.h"

namespace {

class EventDashboardStart : public EventDashboardServiceTest {
protected:
    int startSessions(const QString& serverID) const {
        return requests(QStringLiteral("POST"), serverID, QStringLiteral("/start-session"));
    }
};

TEST_F(EventDashboardStart, ADoubleStartSendsOneSessionAndLaunchesOnce) {
    const BoothEvent opened = storedEvent(QStringLiteral("demo-dslr"));
    EventDashboardViewModel& page = openDashboard(opened);
    ASSERT_EQ(page.eventName(), opened.name);
    // The store's copy changes while the page is open; the page keeps its own.
    BoothEvent renamed = opened;
    renamed.name = QStringLiteral("Renamed in the store");
    store->update(renamed);

    page.startPressed();
    ASSERT_TRUE(page.isShowingSystemCheck());
    page.startPressed();   // the cover is up: nothing more
    page.systemCheckNext();
    EXPECT_FALSE(page.isShowingSystemCheck()) << "the cover goes at once";
    EXPECT_TRUE(page.startPending());
    page.systemCheckNext();   // a second press of the check's start
    page.startPressed();      // and the title row's, while the request is out
    EXPECT_FALSE(page.isShowingSystemCheck()) << "no second check while the start is pending";

    ASSERT_TRUE(waitUntil([&] { return !host->launched.isEmpty(); }));
    runEventLoopFor(300);
    ASSERT_EQ(host->launched.size(), 1);
    EXPECT_EQ(host->launched.first().name, opened.name) << "the dashboard's copy is launched";
    EXPECT_EQ(host->launched.first().id, opened.id);
    EXPECT_EQ(startSessions(QStringLiteral("demo-dslr")), 1);
    EXPECT_EQ(auth->currentLiveEventID(), std::optional<QString>(QStringLiteral("demo-dslr")));
    EXPECT_FALSE(page.startPending());

    // Back from the booth, the same page starts again.
    page.startPressed();
    EXPECT_TRUE(page.isShowingSystemCheck());
    page.systemCheckNext();
    ASSERT_TRUE(waitUntil([&] { return host->launched.size() == 2; }));
    EXPECT_EQ(startSessions(QStringLiteral("demo-dslr")), 2);
}

TEST_F(EventDashboardStart, ClosingTheCheckStartsNothing) {
    EventDashboardViewModel& page = openDashboard(storedEvent(QStringLiteral("demo-mirror")));
    page.startPressed();
    ASSERT_TRUE(page.isShowingSystemCheck());
    page.systemCheckClose();
    EXPECT_FALSE(page.isShowingSystemCheck());
    page.systemCheckNext();   // a late press after the cover went
    runEventLoopFor(300);
    EXPECT_TRUE(host->launched.isEmpty());
    EXPECT_FALSE(page.startPending());
    EXPECT_EQ(startSessions(QStringLiteral("demo-mirror")), 0);
    EXPECT_EQ(auth->currentLiveEventID(), std::nullopt);
    EXPECT_FALSE(page.toastShown());
    EXPECT_EQ(page.tab(), DashboardTab::overview);
}

TEST_F(EventDashboardStart, AnEventOnlyOnThisDeviceLaunchesWithoutARequest) {
    const BoothEvent local = store->addEvent(QStringLiteral("Kept here"));
    auth->setCurrentLiveEventID(QStringLiteral("earlier-event"));
    BoothEvent startable = local;
    startable.boothType = QStringLiteral("Mirror");
    store->update(startable);
    EventDashboardViewModel& page = openDashboard(startable);
    page.startPressed();
    page.systemCheckNext();
    ASSERT_TRUE(waitUntil([&] { return !host->launched.isEmpty(); }));
    EXPECT_EQ(host->launched.first().id, local.id);
    EXPECT_EQ(service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/events/")), 0);
    EXPECT_EQ(auth->currentLiveEventID(), std::optional<QString>(QStringLiteral("earlier-event")));
}

TEST_F(EventDashboardStart, WithoutTheServiceTheBoothStillLaunchesAsTheLiveEvent) {
    EventDashboardViewModel& page = openDashboard(storedEvent(QStringLiteral("demo-dslr")));
    service->stop();
    page.startPressed();
    page.systemCheckNext();
    ASSERT_TRUE(waitUntil([&] { return !host->launched.isEmpty(); }, 20000));
    EXPECT_EQ(host->launched.size(), 1);
    EXPECT_EQ(auth->currentLiveEventID(), std::optional<QString>(QStringLiteral("demo-dslr")));
    EXPECT_FALSE(page.toastShown()) << "a failed start is not shown";
}

TEST_F(EventDashboardStart, TabletAnd360EventsOfferNoStartHere) {
    const struct {
        QString serverID;
        QString label;
    } cases[] = {
        {"demo-ipad", "Start on an iPad"},
        {"demo-360", "Start on an iPhone or iPad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverID.toStdString());
        EventDashboardViewModel& page = openDashboard(storedEvent(c.serverID));
        EXPECT_EQ(page.startLabel(), c.label);
        EXPECT_FALSE(page.canStartHere());
        page.startPressed();
        page.attemptStartEvent();   // the hero card's start is not offered either
        page.systemCheckNext();
        EXPECT_FALSE(page.isShowingSystemCheck());
        runEventLoopFor(200);
        EXPECT_EQ(startSessions(c.serverID), 0);
    }
    EXPECT_TRUE(host->launched.isEmpty());
}

TEST_F(EventDashboardStart, AVirtualEventOpensItsBoothPageEveryTime) {
    DashboardOpenedUrls opened;
    EventDashboardViewModel& page = openDashboard(storedEvent(QStringLiteral("demo-virtual")));
    EXPECT_EQ(page.startLabel(), QStringLiteral("Go to event"));
    page.startPressed();
    EXPECT_FALSE(page.isShowingSystemCheck());
    ASSERT_TRUE(waitUntil([&] { return opened.urls.size() == 1; }));
    const QUrl url = opened.urls.first();
    EXPECT_EQ(url.toString(), service->origin() + QStringLiteral("/virtual/demo-virtual"));
    // The page it opens is the service's public virtual booth page.
    const BoothServiceProcess::Response answer = service->send("GET", url.path());
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.body.contains("Demo: virtual booth"));

    page.startPressed();
    ASSERT_TRUE(waitUntil([&] { return opened.urls.size() == 2; }));
    EXPECT_EQ(requests(QStringLiteral("GET"), QStringLiteral("demo-virtual"), QStringLiteral("/virtual-link")), 2)
        << "the virtual link is fetched on every press";
    EXPECT_EQ(startSessions(QStringLiteral("demo-virtual")), 0);
    EXPECT_TRUE(host->launched.isEmpty());
    EXPECT_FALSE(page.toastShown());
}

TEST_F(EventDashboardStart, TheDemoEventsThisComputerStarts) {
    // Every demo event but the tablet and 360 booths starts here; the
    // webcam events run on this computer's own camera.
    const struct {
        const char* serverID;
        const char* boothType;
        bool startsHere;
    } cases[] = {
        {"demo-ipad", "iPad", false},          {"demo-dslr", "DSLR", true},
        {"demo-mirror", "Mirror", true},       {"demo-360", "360", false},
        {"demo-virtual", "Virtual", true},     {"demo-video", "Webcam", true},
        {"demo-opens-soon", "Webcam", true},   {"demo-hands-free", "Webcam", true},
        {"demo-host", "Webcam", true},         {"demo-past", "DSLR", true},
    };
    for (const auto& c : cases) {
        const BoothEvent event = storedEvent(QString::fromLatin1(c.serverID));
        EXPECT_EQ(event.boothType, QString::fromLatin1(c.boothType)) << c.serverID;
        EXPECT_EQ(EventDashboardViewModel::canStart(event.boothType), c.startsHere) << c.serverID;
    }
}

}  // namespace
