// The analytics tab: the numbers from the stand-in service, what this
// device still holds for the event laid on top when offline (the real
// outbox and upload queue file), the error line, and the bars and rows.

#include "EventDashboardFixture.h"

#include "Model/BoothMedia.h"
#include "Operator/EventAnalyticsTabModel.h"
#include "Operator/OfflineBannerModel.h"
#include "ScriptedHttpPeer.h"
#include "Service/NetworkStatus.h"
#include "Service/ShareActivity.h"
#include "Service/UploadQueue.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QUuid>

namespace {

using namespace std::chrono_literals;

// Matches the title exactly. A title with no row gives an empty map, whose values read as empty
// text, so a check against a real text fails instead of crashing.
QVariantMap analyticsRow(const EventAnalyticsTabModel& tab, const QString& title) {
    for (const QVariant& row : tab.statRows())
        if (row.toMap().value(QStringLiteral("title")).toString() == title) return row.toMap();
    return {};
}

class EventAnalyticsService : public EventDashboardServiceTest {
protected:
    // The base teardown clears the offline cache and the outbox but not the upload queue file.
    // Left behind, its pending photo would be counted in the next offline test.
    void TearDown() override {
        QFile::remove(UploadQueue::queueFileURL());
        EventDashboardServiceTest::TearDown();
    }

    // The tab works on the fixture's store through a plain pointer, so it has to be gone before
    // TearDown() resets the store; a local in the test body is. Loading is left to the caller,
    // which lets a test look at the state before the first load.
    std::unique_ptr<EventAnalyticsTabModel> tabFor(const QString& serverID) {
        auto tab = std::make_unique<EventAnalyticsTabModel>(store.get(), &network);
        tab->setEvent(storedEvent(serverID));
        return tab;
    }

    // Offline: the service stopped, two e-mail shares and a print of three
    // copies waiting in the outbox, a photo (and an original, and an uploaded
    // photo, which do not count) waiting in the queue file.
    void goOfflineWithLocalActivity(const QString& serverID) {
        // The service stops before the deliveries below, since a reachable one would take them and
        // leave nothing in the outbox. The tab goes by the network object instead, so that has to
        // be switched as well.
        service->stop();
        network.setIsOnline(false);
        for (int i = 0; i < 2; ++i)
            awaitTask(ShareActivity::deliverActivity(QStringLiteral("digital_share"), QStringLiteral("email"), serverID,
                                                     std::nullopt));
        awaitTask(ShareActivity::deliverPrint(3, serverID));
        QJsonArray queue;
        // Status and the original flag are the two things that vary, as they decide whether a
        // capture counts. Each entry gets its own id, so the three stay separate captures.
        const auto capture = [&](BoothMedia::Status status, bool original) {
            BoothMedia media;
            media.id = QUuid::createUuid();
            media.eventServerID = serverID;
            media.mediaType = QStringLiteral("photo");
            media.fileExtension = QStringLiteral("jpg");
            media.status = status;
            media.createdAt = QDateTime::currentDateTimeUtc();
            media.capturedAt = media.createdAt;
            media.isOriginal = original;
            queue.append(media.toJson());
        };
        // Of these three the first alone counts, which is why the tests expect one more photo and
        // not three.
        capture(BoothMedia::Status::pending, false);
        capture(BoothMedia::Status::pending, true);
        capture(BoothMedia::Status::uploaded, false);
        // Opening a QFile for writing creates the file but not its folder, so the folder is made
        // first.
        QDir().mkpath(QFileInfo(UploadQueue::queueFileURL()).absolutePath());
        QFile file(UploadQueue::queueFileURL());
        // A failed ASSERT ends this helper but not the test that called it, and it compiles here
        // because the helper returns void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes reach the disk at the latest when the QFile closes at the end of this helper,
        // before the test loads the tab again.
        file.write(QJsonDocument(queue).toJson());
    }

    // Belongs to the fixture so that it outlives the tabs pointing at it. The failure test depends
    // on it starting as online, because it never sets the state itself.
    NetworkStatus network{QUrl(QStringLiteral("http://127.0.0.1:9"))};
};

TEST_F(EventAnalyticsService, OnlineTheNumbersAreTheServiceAnswer) {
    awaitTask(ShareActivity::deliverActivity(QStringLiteral("digital_share"), QStringLiteral("qr"),
                                             QStringLiteral("demo-dslr"), std::nullopt));
    auto tab = tabFor(QStringLiteral("demo-dslr"));
    EXPECT_TRUE(tab->loading());
    EXPECT_FALSE(tab->errorShown()) << "no error line before the first load ends";
    awaitTask(tab->load());
    EXPECT_FALSE(tab->loading());
    ASSERT_TRUE(tab->hasAnalytics());
    // Asks the service directly, past the store and its cache, so the tab's numbers are compared
    // with an independent answer.
    const QJsonObject answer = service->send("GET", QStringLiteral("device/events/demo-dslr/analytics"), {}, token).json();
    EXPECT_EQ(*tab->analytics(), EventAnalytics::fromJson(answer));
    // Reads the total from the raw JSON. The comparison above parses both sides with the same
    // code, so a mistake in that parsing would show here and not there.
    EXPECT_EQ(tab->totalText(), QString::number(answer.value("captures").toObject().value("total").toInteger()));
    EXPECT_EQ(analyticsRow(*tab, "Digital shares").value("detail").toString(), QStringLiteral("QR 1"));
    EXPECT_FALSE(tab->errorShown());
    EXPECT_EQ(tab->bars().size(), 4);
}

TEST_F(EventAnalyticsService, OfflineTheSavedNumbersCarryWhatThisDeviceHolds) {
    auto tab = tabFor(QStringLiteral("demo-mirror"));
    awaitTask(tab->load());   // leaves a saved copy
    ASSERT_TRUE(tab->hasAnalytics());
    // A copy, because the second load replaces what the tab holds and the old numbers are needed
    // for the differences.
    const EventAnalytics saved = *tab->analytics();

    goOfflineWithLocalActivity(QStringLiteral("demo-mirror"));
    awaitTask(tab->load());
    ASSERT_TRUE(tab->hasAnalytics());
    const EventAnalytics& shown = *tab->analytics();
    // The checks are on differences from the saved numbers, so they hold whatever the demo event
    // starts with: two e-mail shares raise both the channel and the total by 2.
    EXPECT_EQ(shown.digitalShares.email, saved.digitalShares.email + 2);
    EXPECT_EQ(shown.digitalShares.total, saved.digitalShares.total + 2);
    EXPECT_EQ(shown.copiesPrinted, saved.copiesPrinted + 3);
    EXPECT_EQ(shown.captures.photo, saved.captures.photo + 1);
    EXPECT_EQ(shown.captures.total, saved.captures.total + 1);
    // Looks for the e-mail part alone, since the detail may name other channels of the demo event
    // too.
    EXPECT_TRUE(analyticsRow(*tab, "Digital shares").value("detail").toString().contains(
        QStringLiteral("Email %1").arg(saved.digitalShares.email + 2)));
    EXPECT_FALSE(tab->errorShown());
}

TEST_F(EventAnalyticsService, OfflineWithoutASavedCopyItShowsZerosPlusWhatThisDeviceHolds) {
    auto tab = tabFor(QStringLiteral("demo-mirror"));
    // No load has run and SetUp() emptied the cache, so the base is zero: 0 + 2 shares, 0 + 3
    // copies, 0 + 1 photo.
    goOfflineWithLocalActivity(QStringLiteral("demo-mirror"));
    OfflineBannerModel banner(&network, nullptr);
    EXPECT_TRUE(banner.shown());
    awaitTask(tab->load());
    ASSERT_TRUE(tab->hasAnalytics());
    EXPECT_EQ(analyticsRow(*tab, "Digital shares").value("value").toString(), QStringLiteral("2"));
    EXPECT_EQ(analyticsRow(*tab, "Digital shares").value("detail").toString(), QStringLiteral("Email 2"));
    EXPECT_EQ(analyticsRow(*tab, "Copies printed").value("value").toString(), QStringLiteral("3"));
    EXPECT_EQ(tab->totalText(), QStringLiteral("1"));
    EXPECT_EQ(tab->bars().first().toMap().value("countText").toString(), QStringLiteral("1"));
    EXPECT_FALSE(tab->errorShown());

    // The banner follows the network at once; the numbers wait for a load.
    QSignalSpy bannerChanged(&banner, &OfflineBannerModel::shownChanged);
    network.setIsOnline(true);
    EXPECT_FALSE(banner.shown());
    EXPECT_EQ(bannerChanged.size(), 1);
    EXPECT_EQ(tab->totalText(), QStringLiteral("1"));
}

TEST_F(EventAnalyticsService, OnlineAFailureShowsTheErrorLineAndNoLocalActivity) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(500, "{}"); });
    APIClient::Timing timing;
    timing.retryDelay = 10ms;
    APIClient peerClient(QUrl(peer.origin() + QStringLiteral("/api/v1")), timing);
    // This store talks to the failing peer, while the print report goes to the fixture's stopped
    // service. That way the event has waiting activity and a failed answer at once.
    EventStore peerStore(EventStore::Options{.client = &peerClient});
    service->stop();   // the print report waits in the outbox
    awaitTask(ShareActivity::deliverPrint(3, QStringLiteral("evt-9")));
    // Shows that the three copies really wait for this event. Without it, the 0 expected below
    // could just mean that nothing was recorded.
    ASSERT_EQ(EventAnalytics().addingOfflineActivity(QStringLiteral("evt-9")).copiesPrinted, 3);
    EventAnalyticsTabModel tab(&peerStore, &network);
    BoothEvent event;
    event.serverID = QStringLiteral("evt-9");
    tab.setEvent(event);
    awaitTask(tab.load());
    EXPECT_FALSE(tab.hasAnalytics());
    EXPECT_TRUE(tab.errorShown());
    EXPECT_EQ(analyticsRow(tab, "Copies printed").value("value").toString(), QStringLiteral("0"));

    // An event without a service id asks nothing and ends loading.
    EventAnalyticsTabModel local(&peerStore, &network);
    // The first tab has already sent requests to this peer, so the check compares with a count
    // taken here and not with zero.
    const int before = int(peer.requests().size());
    awaitTask(local.load());
    EXPECT_FALSE(local.loading());
    EXPECT_TRUE(local.errorShown());
    EXPECT_EQ(peer.requests().size(), before);
}

// Total comes first in the captures and is the sum of the four kinds: (1, 1000, 0, 0) gives a
// total of 1001.
EventAnalytics analyticsRecord(qint64 photo, qint64 video, qint64 boomerang, qint64 gif) {
    EventAnalytics record;
    record.captures = {photo + video + boomerang + gif, photo, video, boomerang, gif};
    return record;
}

TEST(EventAnalyticsTab, BarsAndRowsFollowTheBoothType) {
    NetworkStatus network(QUrl(QStringLiteral("http://127.0.0.1:9")));
    const struct {
        const char* boothType;
        QStringList bars;
        bool printRow;
    } cases[] = {
        {"360", {"Video"}, false},
        {"Virtual", {"Photo"}, false},
        {"DSLR", {"Photo", "Video", "Boomerang", "GIF"}, true},
        {"Mirror", {"Photo", "Video", "Boomerang", "GIF"}, true},
        {"", {"Photo", "Video", "Boomerang", "GIF"}, true},
    };
    for (const auto& c : cases) {
        // Bars and rows depend on the booth type and need neither a store nor a load. An empty
        // type gets the full set, like DSLR.
        EventAnalyticsTabModel tab(nullptr, &network);
        BoothEvent event;
        event.boothType = QLatin1String(c.boothType);
        tab.setEvent(event);
        QStringList labels;
        for (const QVariant& bar : tab.bars()) labels << bar.toMap().value("label").toString();
        EXPECT_EQ(labels, c.bars) << c.boothType;
        QStringList titles;
        for (const QVariant& row : tab.statRows()) titles << row.toMap().value("title").toString();
        QStringList expected{"Digital shares", "Copies printed", "Web shares", "Web views", "Downloads"};
        // Removing the one title keeps the order of the rest, and the list comparison checks order
        // as well as content.
        if (!c.printRow) expected.removeAll("Copies printed");
        EXPECT_EQ(titles, expected) << c.boothType;
        EXPECT_FALSE(tab.statRows().last().toMap().value("divider").toBool());
    }
}

// A fill is track × count / largest kind: 300 × 5 / 50 = 30. A count of 1 against 1000 would come
// to 0.3 and is raised to 6 so that it stays visible, while zero and negative counts give 0.
TEST(EventAnalyticsTab, BarFillsScaleAgainstTheLargestKind) {
    NetworkStatus network(QUrl(QStringLiteral("http://127.0.0.1:9")));
    const struct {
        EventAnalytics record;
        double track;
        qint64 count;
        double fill;
    } cases[] = {
        {analyticsRecord(0, 0, 0, 0), 300, 0, 0},
        {analyticsRecord(1, 1000, 0, 0), 300, 1, 6},
        {analyticsRecord(1, 1000, 0, 0), 300, 1000, 300},
        {analyticsRecord(50, 5, 0, 0), 300, 5, 30},   // a 360 event's one bar still scales against 50
        {analyticsRecord(3, -4, 0, 0), 300, -4, 0},
    };
    for (const auto& c : cases) {
        EventAnalyticsTabModel tab(nullptr, &network);
        tab.setAnalytics(c.record);
        EXPECT_DOUBLE_EQ(tab.fill(c.track, c.count), c.fill) << c.count;
    }
    EventAnalyticsTabModel empty(nullptr, &network);
    // Without numbers the largest count is 1 and not 0, which keeps the division by it defined.
    EXPECT_EQ(empty.maxBreakdownCount(), 1);
}

// The fields run total, email, text, QR, AirDrop. The total is shown as given and not summed from
// the channels: {3, 0, 0, 0, 0} has the value 3 and an empty detail.
TEST(EventAnalyticsTab, TheSharesDetailNamesEachChannelAboveZero) {
    NetworkStatus network(QUrl(QStringLiteral("http://127.0.0.1:9")));
    const struct {
        EventAnalytics::Digital shares;
        const char* detail;
    } cases[] = {
        {{7, 2, 0, 5, 0}, "Email 2 \u00B7 QR 5"},
        {{3, 0, 0, 0, 0}, ""},
        {{10, 1, 2, 3, 4}, "Email 1 \u00B7 Text 2 \u00B7 QR 3 \u00B7 AirDrop 4"},
    };
    for (const auto& c : cases) {
        EventAnalyticsTabModel tab(nullptr, &network);
        EventAnalytics record;
        record.digitalShares = c.shares;
        tab.setAnalytics(record);
        EXPECT_EQ(tab.digitalSharesDetail(), QString::fromUtf8(c.detail));
        EXPECT_EQ(analyticsRow(tab, "Digital shares").value("value").toString(), QString::number(c.shares.total));
    }
}

TEST(EventAnalyticsTab, TwoColumnsAbove900) {
    NetworkStatus network(QUrl(QStringLiteral("http://127.0.0.1:9")));
    EventAnalyticsTabModel tab(nullptr, &network);
    // The limit itself still has one column; the second starts one unit above it.
    tab.setWidth(900);
    EXPECT_FALSE(tab.wide());
    tab.setWidth(901);
    EXPECT_TRUE(tab.wide());
}

}  // namespace
