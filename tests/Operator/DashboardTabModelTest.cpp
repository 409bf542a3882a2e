// The overview and analytics tabs as the dashboard hosts them: neither is
// given a store nor an event; both take the dashboard's event when it opens
// (loading then when already on screen) and reach the stand-in service
// through the dashboard's store, and a tab moved to another dashboard no
// longer hears the first one.

#include "EventDashboardFixture.h"

#include "Operator/EventAnalyticsTabModel.h"
#include "Operator/EventOverviewTabModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

template <typename Tab>
class DashboardTabFollow : public EventDashboardServiceTest {
protected:
    void TearDown() override {
        later.reset();
        EventDashboardServiceTest::TearDown();
    }

    // A dashboard as the shell makes it, its event not yet given.
    std::unique_ptr<EventDashboardViewModel> unopenedDashboard() {
        auto made = std::make_unique<EventDashboardViewModel>();
        made->classBegin();
        made->setApp(host.get());
        made->setShellModel(shell.get());
        made->componentComplete();
        return made;
    }

    std::unique_ptr<EventDashboardViewModel> later;
};

using DashboardTabTypes = ::testing::Types<EventOverviewTabModel, EventAnalyticsTabModel>;
TYPED_TEST_SUITE(DashboardTabFollow, DashboardTabTypes);

TYPED_TEST(DashboardTabFollow, AShownTabLoadsWhenTheDashboardLearnsItsEventThroughTheDashboardsStore) {
    this->dashboard = this->unopenedDashboard();
    TypeParam tab;
    QSignalSpy eventChanged(&tab, &DashboardTabModel::eventChanged);
    tab.setDashboard(this->dashboard.get());
    EXPECT_EQ(tab.dashboard(), this->dashboard.get());
    tab.shown();   // before the dashboard knows its event: nothing to ask for
    EXPECT_FALSE(tab.event().serverID.has_value());

    const auto analyticsCalls = [this] {
        return this->requests("GET", QStringLiteral("demo-mirror"), QStringLiteral("/analytics"));
    };
    const int before = analyticsCalls();
    const BoothEvent mirror = this->storedEvent(QStringLiteral("demo-mirror"));
    this->dashboard->setEventId(mirror.id.toString());
    EXPECT_EQ(tab.event().id, mirror.id);
    EXPECT_EQ(tab.event().serverID, QStringLiteral("demo-mirror"));
    EXPECT_EQ(eventChanged.size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.analytics().has_value(); }, 10000));
    EXPECT_EQ(analyticsCalls(), before + 1);

    // The same event handed again is no reason to ask again.
    tab.setEvent(mirror);
    QTest::qWait(300);
    EXPECT_EQ(analyticsCalls(), before + 1);

    const QJsonObject answer =
        this->service->send("GET", QStringLiteral("device/events/demo-mirror/analytics"), {}, this->token).json();
    EXPECT_EQ(*tab.analytics(), EventAnalytics::fromJson(answer));
}

TYPED_TEST(DashboardTabFollow, ATabMovedToAnotherDashboardNoLongerFollowsTheFirst) {
    this->dashboard = this->unopenedDashboard();
    this->later = this->unopenedDashboard();
    TypeParam tab;
    tab.setDashboard(this->dashboard.get());
    tab.setDashboard(this->later.get());

    const BoothEvent dslr = this->storedEvent(QStringLiteral("demo-dslr"));
    this->later->setEventId(dslr.id.toString());
    EXPECT_EQ(tab.event().id, dslr.id);
    this->dashboard->setEventId(this->storedEvent(QStringLiteral("demo-mirror")).id.toString());
    EXPECT_EQ(tab.event().id, dslr.id) << "the first dashboard's event reached the tab";

    // The dashboard going away leaves the tab with its event and no store.
    this->later.reset();
    EXPECT_EQ(tab.dashboard(), nullptr);
    EXPECT_EQ(tab.event().id, dslr.id);
    const int before = this->service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/events/"));
    awaitTask(tab.load());
    EXPECT_EQ(this->service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/events/")), before);
}

}  // namespace
