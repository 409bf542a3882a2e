// The event overview page against the real stand-in service (HTTPS, request
// log) and, for answers the service never gives, a scripted peer: the three
// calls in turn, the numbers and their fallbacks, the gallery link on the
// real clipboard, the printer row, and bad answers.

#include "EventDashboardFixture.h"

#include "Operator/CaptureTileListModel.h"
#include "Operator/EventCapturesTabModel.h"
#include "Operator/EventCardListModel.h"
#include "Operator/EventOverviewTabModel.h"
#include "Operator/LatestCaptureStripModel.h"
#include "Printing/PrinterStore.h"
#include "ScriptedHttpPeer.h"
#include "Service/NetworkStatus.h"
#include "Service/ShareActivity.h"
#include "Service/UploadQueue.h"
#include "WaitUntil.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;

// The en dash shown while a number is not known. It is a different character from the plain hyphen
// that the prints cell shows for booths that do not print.
const QString overviewDash = QStringLiteral("\u2013");

// Tests against the running service. The base fixture provides the store, the service and the
// token; this class adds a way to make an overview on one of the stored events.
class EventOverviewService : public EventDashboardServiceTest {
protected:
    // Nothing is loaded here, so a test can look at the values before the first answer. The model
    // works with the fixture's store and printers by pointer, so it must not outlive the test.
    std::unique_ptr<EventOverviewTabModel> overviewFor(const QString& serverID) {
        auto model = std::make_unique<EventOverviewTabModel>(store.get(), &printers);
        model->setEvent(storedEvent(serverID));
        return model;
    }
    // Shared by the overviews of a test, so a printer saved here is seen by a model that already
    // exists.
    PrinterStore printers;
};

// Activity is reported first, then the cells are read before and after a load. The expected
// numbers come from the service's own answer rather than from constants, as its demo data may hold
// earlier activity.
TEST_F(EventOverviewService, TheCellsAreTheServiceAnswerAndBeforeItTheStoredCount) {
    awaitTask(ShareActivity::deliverPrint(3, QStringLiteral("demo-mirror")));
    awaitTask(ShareActivity::deliverActivity(QStringLiteral("digital_share"), QStringLiteral("email"),
                                             QStringLiteral("demo-mirror"), std::nullopt));
    auto overview = overviewFor(QStringLiteral("demo-mirror"));
    const BoothEvent event = overview->event();
    EXPECT_EQ(overview->metricLabels(), (QStringList{"Captures", "Shares", "Prints", "Web views"}));
    // Before an answer only the captures are known, from the record's stored count.
    EXPECT_EQ(overview->metricValues(),
              (QStringList{QString::number(event.mediaCount), overviewDash, overviewDash, overviewDash}));

    awaitTask(overview->load());
    // The three calls, in this order, each once.
    QStringList paths;
    // The log also holds other traffic. Keeping only GET requests under this event and taking the
    // last part of each path leaves the names of the calls in order.
    for (const BoothServiceProcess::LoggedRequest& request : service->accessLog())
        if (request.method == QLatin1String("GET") &&
            request.path.startsWith(QStringLiteral("/api/v1/device/events/demo-mirror/")))
            paths << request.path.section(QLatin1Char('/'), -1);
    EXPECT_EQ(paths, (QStringList{"analytics", "gallery-link", "media"}));

    // The test asks the service directly for comparison. This request lands in the same log and is
    // counted further down.
    const QJsonObject answer = service->send("GET", QStringLiteral("device/events/demo-mirror/analytics"), {}, token).json();
    ASSERT_FALSE(answer.isEmpty());
    // A null group means that the key stands at the top level of the answer, as copiesPrinted and
    // webViews do.
    const auto count = [&](const char* group, const char* key) {
        const QJsonValue value = group ? answer.value(QLatin1String(group)).toObject().value(QLatin1String(key))
                                       : answer.value(QLatin1String(key));
        return QString::number(value.toInteger());
    };
    EXPECT_EQ(overview->metricValues(), (QStringList{count("captures", "total"), count("digitalShares", "total"),
                                                     count(nullptr, "copiesPrinted"), count(nullptr, "webViews")}));
    // At least three, because the event may have had prints before this test.
    EXPECT_GE(count(nullptr, "copiesPrinted").toLongLong(), 3) << "the print reported above is counted";

    ASSERT_TRUE(overview->galleryLink());
    EXPECT_TRUE(overview->galleryLink()->startsWith(service->origin()));

    // A second load asks for the link no more.
    awaitTask(overview->load());
    // The link from the first load is kept, so two loads make one request for it, while the
    // analytics are asked for afresh each time.
    EXPECT_EQ(requests(QStringLiteral("GET"), QStringLiteral("demo-mirror"), QStringLiteral("/gallery-link")), 1);
    EXPECT_EQ(requests(QStringLiteral("GET"), QStringLiteral("demo-mirror"), QStringLiteral("/analytics")), 3)
        << "two loads and the test's own look";
}

// One event, one number: the card's count, the overview's captures and the
// Captures tab's list, for every demo event the service holds.
TEST_F(EventOverviewService, EveryDemoEventsCardOverviewAndCapturesTabCountTheSameCaptures) {
    EventCardListModel cards;
    cards.setEvents(store->events());
    // Without enough events the loop below would pass while checking little.
    ASSERT_GE(cards.rowCount(), 10);
    UploadQueue queue(client.get());
    NetworkStatus network{QUrl(service->origin())};
    int withCaptures = 0;
    for (int row = 0; row < cards.rowCount(); ++row) {
        const QUuid id = cards.data(cards.index(row), EventCardListModel::EventIDRole).value<QUuid>();
        // A card row carries only the event's id, which leads back to the full record here.
        const auto found = std::find_if(store->events().begin(), store->events().end(),
                                        [&](const BoothEvent& event) { return event.id == id; });
        ASSERT_NE(found, store->events().end());
        // A copy, so the record stays valid if the store's list changes during the loads below.
        const BoothEvent event = *found;
        ASSERT_TRUE(event.serverID);
        SCOPED_TRACE(event.serverID->toStdString());
        const qint64 card = cards.data(cards.index(row), EventCardListModel::MediaCountRole).toLongLong();

        auto overview = overviewFor(*event.serverID);
        awaitTask(overview->load());
        // This matters for the comparison below: without an answer the first cell would fall back
        // to the stored count, and the check would only compare the card with itself.
        ASSERT_TRUE(overview->hasAnalytics());
        EventCapturesTabModel captures;
        captures.open(store.get(), event, &queue, &network);
        awaitTask(captures.load());
        ASSERT_FALSE(captures.isLoading());

        // The length of the service's own media list is the yardstick for all three places.
        const qint64 listed = service->send("GET", QStringLiteral("device/events/%1/media").arg(*event.serverID), {}, token)
                                  .json().value("media").toArray().size();
        EXPECT_EQ(card, listed) << "the card";
        EXPECT_EQ(overview->metricValues().first(), QString::number(listed)) << "the overview";
        EXPECT_EQ(captures.filteredModel()->rowCount(), listed) << "the Captures tab";
        // Counted because an event without captures passes with zeros everywhere; the check after
        // the loop makes sure that some real counts were compared.
        if (listed > 0) ++withCaptures;
    }
    EXPECT_GE(withCaptures, 3) << "the tablet, mirror and past events hold captures";
}

// Booths that print start with the en dash and get a number with the answer. The others show a
// hyphen before and after, whatever the answer says.
TEST_F(EventOverviewService, PrintsAndThePrinterRowFollowTheBoothType) {
    const struct {
        const char* serverID;
        bool printerRow;
        const char* printsBefore;
    } cases[] = {
        {"demo-mirror", true, "\u2013"},
        {"demo-dslr", true, "\u2013"},
        {"demo-360", false, "-"},
        {"demo-virtual", false, "-"},
    };
    // The checks for "Not set" need the main printer cleared first.
    printers.clear(PrinterRole::main);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverID);
        auto overview = overviewFor(QLatin1String(c.serverID));
        EXPECT_EQ(overview->showsPrinterRow(), c.printerRow);
        EXPECT_EQ(overview->metricValues().at(2), QString::fromUtf8(c.printsBefore));
        EXPECT_FALSE(overview->printerSet());
        EXPECT_EQ(overview->printerStatus(), QStringLiteral("Not set"));
        awaitTask(overview->load());
        if (!c.printerRow) {
            EXPECT_EQ(overview->metricValues().at(2), QStringLiteral("-")) << "with an answer too";
        } else {
            EXPECT_NE(overview->metricValues().at(2), overviewDash);
        }
    }

    auto overview = overviewFor(QStringLiteral("demo-dslr"));
    // Connected before the save, so the model has to announce the change by itself, without a
    // reload.
    QSignalSpy printerChanged(overview.get(), &EventOverviewTabModel::printerChanged);
    // The quotes in the name show that it reaches the row unaltered.
    printers.save(QStringLiteral("Photo Studio \"Main\""), std::nullopt, PrinterRole::main);
    // At least one signal; how many are sent for a save is left open.
    EXPECT_GE(printerChanged.size(), 1);
    EXPECT_TRUE(overview->printerSet());
    EXPECT_EQ(overview->printerStatus(), QStringLiteral("Photo Studio \"Main\""));
    // Leaves the main printer unset, as it was at the start of the test.
    printers.clear(PrinterRole::main);
}

// Copying without a load first makes the model fetch the link itself. The title then changes for a
// limited time, shortened here so that the test need not wait the full period.
TEST_F(EventOverviewService, CopyPutsExactlyTheLinkOnTheClipboardForTwoSecondsPerCopy) {
    auto overview = overviewFor(QStringLiteral("demo-mirror"));
    overview->setCopiedFor(300ms);
    // A known text beforehand proves that the copy is what changed the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    awaitTask(overview->copyLink());
    ASSERT_TRUE(overview->galleryLink());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *overview->galleryLink());
    EXPECT_TRUE(overview->copied());
    EXPECT_EQ(overview->linkTitle(), QStringLiteral("Link copied"));

    // A second copy 150 ms later: the title returns when the first wait ends.
    runEventLoopFor(150);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    awaitTask(overview->copyLink());
    // The 3000 ms only bound a failing run; normally this ends much sooner.
    ASSERT_TRUE(waitUntil([&] { return !overview->copied(); }, 3000));
    EXPECT_LT(sinceSecond.elapsed(), 290) << "cleared by the first copy's wait";
    EXPECT_EQ(overview->linkTitle(), QStringLiteral("Gallery link"));
    // The second copy used the link already fetched.
    EXPECT_EQ(requests(QStringLiteral("GET"), QStringLiteral("demo-mirror"), QStringLiteral("/gallery-link")), 1);
}

// Without a service id there is nothing to ask for, so load and copyLink both finish without a
// request.
TEST_F(EventOverviewService, AnEventWithoutAServiceIdNeverAsksAndCopiesNothing) {
    BoothEvent local = store->addEvent(QStringLiteral("Kept here"));
    // Set on the local copy only. The first cell must show it, so it comes from the event given to
    // the model and not from a fresh look in the store.
    local.mediaCount = 1200;
    auto overview = std::make_unique<EventOverviewTabModel>(store.get(), &printers);
    overview->setEvent(local);
    const int before = int(service->accessLog().size());
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    awaitTask(overview->load());
    awaitTask(overview->copyLink());
    // The whole log is compared, not just one event's part, so a request under a wrong or empty id
    // would show too.
    EXPECT_EQ(service->accessLog().size(), before);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_FALSE(overview->copied());
    EXPECT_EQ(overview->metricValues().first(), QStringLiteral("1200")) << "no grouping separator";
    EXPECT_FALSE(overview->hasMedia());
}

// The overview against a scripted peer; the device token is the fixture's.
class EventOverviewScripted : public EventDashboardServiceTest {
protected:
    // The bodies and statuses the peer sends, all good by default. The handler reads them when a
    // request arrives, so a test can change them between two loads without a new peer.
    struct Answers {
        QByteArray analytics = R"({"captures":{"total":4,"photo":4,"video":0,"boomerang":0,"gif":0},
            "digitalShares":{"total":2,"email":2,"sms":0,"qr":0,"airdrop":0},
            "copiesPrinted":5,"webShares":1,"webViews":7,"downloads":0})";
        int analyticsStatus = 200;
        QByteArray link = R"({"url":"https://gallery.example/g/1"})";
        int linkStatus = 200;
        QByteArray media = R"({"media":[{"id":"a","mediaType":"photo","url":"https://cdn.example/a.jpg",
            "createdAt":"2026-06-13T10:00:00Z","isOriginal":false}]})";
        int mediaStatus = 200;
    };

    // Builds the chain from the peer up: client, store, overview. Tests set the answers they need
    // for the first load before or after this call, but before loading. Calling it again gives a
    // new overview with nothing loaded yet.
    void startPeer() {
        // Runs for each request: it notes the arrival, picks the answer by the end of the path and
        // treats anything else as the media call.
        peer = std::make_unique<ScriptedHttpPeer>([this](const ScriptedHttpPeer::Request& request) {
            ++inFlight;
            maxInFlight = std::max(maxInFlight, inFlight);
            arrived << QString::fromLatin1(request.target);
            ScriptedHttpPeer::Answer answer;
            if (request.target.endsWith("/analytics"))
                answer = ScriptedHttpPeer::reply(answers.analyticsStatus, answers.analytics);
            else if (request.target.endsWith("/gallery-link"))
                answer = ScriptedHttpPeer::reply(answers.linkStatus, answers.link);
            else
                answer = ScriptedHttpPeer::reply(answers.mediaStatus, answers.media);
            // The answer is held back for as long as the request counts as in flight. Calls sent
            // side by side would meet in that time and raise the maximum to 2.
            answer.delayMs = 60;
            // Tied to the peer, so the timer is dropped with it and cannot fire later.
            QTimer::singleShot(60, peer.get(), [this] { --inFlight; });
            return answer;
        });
        APIClient::Timing timing;
        timing.timeout = 5000ms;
        timing.timeoutWithSavedCopy = 3000ms;
        // Short, so that tests with failing answers do not spend their time waiting between tries.
        timing.retryDelay = 10ms;
        peerClient = std::make_unique<APIClient>(QUrl(peer->origin() + QStringLiteral("/api/v1")), timing);
        peerStore = std::make_unique<EventStore>(EventStore::Options{.client = peerClient.get()});
        overview = std::make_unique<EventOverviewTabModel>(peerStore.get(), &printers);
        BoothEvent event;
        event.serverID = QStringLiteral("evt-1");
        event.boothType = QStringLiteral("DSLR");
        // The number expected in the first cell when the analytics cannot be used. It differs from
        // the 4 in the default answer, so the two sources can be told apart.
        event.mediaCount = 9;
        overview->setEvent(event);
    }

    // Taken down from the top: the overview uses the store, the store the client, and the client
    // talks to the peer. It is done here because the members would otherwise live on through the
    // base fixture's own teardown.
    void TearDown() override {
        overview.reset();
        peerStore.reset();
        peerClient.reset();
        peer.reset();
        EventDashboardServiceTest::TearDown();
    }

    // Reduces the arrivals to call names and merges neighbouring repeats, so a retry does not
    // count as another call: analytics, analytics, gallery-link becomes analytics, gallery-link. A
    // call that returns after a different one is still listed again.
    QStringList distinctArrivals() const {
        QStringList out;
        for (const QString& target : arrived) {
            const QString tail = target.section(QLatin1Char('/'), -1);
            if (out.isEmpty() || out.last() != tail) out << tail;
        }
        return out;
    }

    Answers answers;
    int inFlight = 0;
    int maxInFlight = 0;
    QStringList arrived;
    PrinterStore printers;
    std::unique_ptr<ScriptedHttpPeer> peer;
    std::unique_ptr<APIClient> peerClient;
    std::unique_ptr<EventStore> peerStore;
    std::unique_ptr<EventOverviewTabModel> overview;
};

// The order is read from the arrivals, and the lack of overlap from the highest number of requests
// held at once.
TEST_F(EventOverviewScripted, TheThreeCallsArriveOneAfterAnotherNeverOverlapping) {
    startPeer();
    awaitTask(overview->load());
    EXPECT_EQ(distinctArrivals(), (QStringList{"analytics", "gallery-link", "media"}));
    EXPECT_EQ(maxInFlight, 1);
    // Taken from captures.total, digitalShares.total, copiesPrinted and webViews. The answer's
    // webShares of 1 is not added to the 2 shares.
    EXPECT_EQ(overview->metricValues(), (QStringList{"4", "2", "5", "7"}));
    EXPECT_EQ(overview->galleryLinkText(), QStringLiteral("https://gallery.example/g/1"));
    EXPECT_EQ(overview->strip()->visibleIds(), QStringList{"a"});
}

TEST_F(EventOverviewScripted, AFailedAnalyticsCallFallsBackAndAFailedMediaCallKeepsTheStrip) {
    // No saved copy of the analytics yet, so the 500 is a failure.
    answers.analyticsStatus = 500;
    startPeer();
    awaitTask(overview->load());
    EXPECT_FALSE(overview->hasAnalytics());
    // 9 is the event's stored count; the other cells have no stored value to fall back on.
    EXPECT_EQ(overview->metricValues(), (QStringList{"9", overviewDash, overviewDash, overviewDash}));
    EXPECT_EQ(overview->galleryLinkText(), QStringLiteral("https://gallery.example/g/1")) << "the other calls still ran";
    // The strip has to be filled by this first load, or the second part could not show that it is
    // kept.
    ASSERT_EQ(overview->strip()->visibleIds(), QStringList{"a"});

    answers.mediaStatus = 500;
    awaitTask(overview->load());
    // The failed call replaces neither the list nor the strip with an empty one.
    EXPECT_EQ(overview->media().size(), 1);
    EXPECT_EQ(overview->strip()->visibleIds(), QStringList{"a"});
}

// An answer of the wrong shape is refused as a whole, even where the wanted number is readable,
// and the cell shows the stored 9.
TEST_F(EventOverviewScripted, BadAnalyticsAnswersGiveTheFallbacks) {
    // The largest signed 64-bit number. It must stay an integer all the way, because a double
    // would round it up to 9223372036854775808.
    const QByteArray huge = R"({"captures":{"total":9223372036854775807,"photo":0,"video":0,"boomerang":0,"gif":0},
        "digitalShares":{"total":0,"email":0,"sms":0,"qr":0,"airdrop":0},
        "copiesPrinted":0,"webShares":0,"webViews":0,"downloads":0})";
    // In turn: digitalShares is missing although the total of 1 is there, the total is text
    // instead of a number, the body is a bare null, and a valid answer with the largest total.
    const struct {
        QByteArray body;
        const char* captures;
    } cases[] = {
        {R"({"captures":{"total":1,"photo":1,"video":0,"boomerang":0,"gif":0},"copiesPrinted":0})", "9"},
        {R"({"captures":{"total":"12","photo":1,"video":0,"boomerang":0,"gif":0},
            "digitalShares":{"total":0,"email":0,"sms":0,"qr":0,"airdrop":0},
            "copiesPrinted":0,"webShares":0,"webViews":0,"downloads":0})", "9"},
        {"null", "9"},
        {huge, "9223372036854775807"},
    };
    for (const auto& c : cases) {
        answers.analytics = c.body;
        // A new overview for each case, so no numbers from the case before can stand in for the
        // expected ones.
        startPeer();
        awaitTask(overview->load());
        EXPECT_EQ(overview->metricValues().first(), QLatin1String(c.captures)) << c.body.toStdString();
    }
}

// A missing url, a number and an empty text all count as no link, and then the copy must leave
// both the clipboard and the title alone.
TEST_F(EventOverviewScripted, ALinkIsTextOrNothingAndIsCopiedVerbatim) {
    // More than 10,000 characters, to show that the link is neither cut nor changed on its way to
    // the clipboard.
    const QString longLink = QStringLiteral("https://gallery.example/") + QString(10 * 1024, QLatin1Char('x'));
    const struct {
        QByteArray body;
        QString link;   // empty: none
    } cases[] = {
        {"{}", QString()},
        {R"({"url":42})", QString()},
        {R"({"url":""})", QString()},
        {R"({"url":")" + longLink.toUtf8() + R"("})", longLink},
    };
    for (const auto& c : cases) {
        answers.link = c.body;
        startPeer();
        // Set again for each case, so a text left by an earlier copy cannot be mistaken for this
        // one's.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        awaitTask(overview->copyLink());
        if (c.link.isEmpty()) {
            EXPECT_FALSE(overview->galleryLink()) << c.body.left(40).toStdString();
            EXPECT_FALSE(overview->copied());
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        } else {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), c.link);
            EXPECT_TRUE(overview->copied());
        }
    }
}

TEST_F(EventOverviewScripted, BadMediaListsKeepTheStripOrAreShownAsGiven) {
    startPeer();
    awaitTask(overview->load());
    // The later steps compare against this strip, so the test ends here if it is not in place.
    ASSERT_EQ(overview->strip()->visibleIds(), QStringList{"a"});

    // An entry without an id fails the whole list: the old strip stays.
    answers.media = R"({"media":[{"mediaType":"photo","url":"https://cdn.example/b.jpg","createdAt":"x","isOriginal":false}]})";
    awaitTask(overview->load());
    EXPECT_EQ(overview->strip()->visibleIds(), QStringList{"a"});

    // Duplicate ids are shown as listed.
    answers.media = R"({"media":[{"id":"d","mediaType":"photo","url":"https://cdn.example/1.jpg","createdAt":"1","isOriginal":false},
        {"id":"d","mediaType":"photo","url":"https://cdn.example/2.jpg","createdAt":"2","isOriginal":false}]})";
    awaitTask(overview->load());
    EXPECT_EQ(overview->strip()->visibleIds(), (QStringList{"d", "d"}));

    // 5,000 entries: all kept as the media, the 12 newest on the strip.
    QJsonArray many;
    // The counter is padded to five digits so that sorting the times as text gives the order of
    // the numbers: 00999 comes before 01000. The list is built oldest first, so keeping its order
    // would give the wrong strip.
    for (int i = 0; i < 5000; ++i)
        many.append(QJsonObject{{"id", QString::number(i)}, {"mediaType", "photo"},
                                {"url", QStringLiteral("https://cdn.example/%1.jpg").arg(i)},
                                {"createdAt", QStringLiteral("2026-06-13T%1").arg(i, 5, 10, QLatin1Char('0'))},
                                {"isOriginal", false}});
    answers.media = QJsonDocument(QJsonObject{{"media", many}}).toJson(QJsonDocument::Compact);
    awaitTask(overview->load());
    // Three sizes of the same list: all 5000 stay in the media, 12 are kept as recent, and the
    // strip shows four of those here, starting with the newest.
    EXPECT_EQ(overview->media().size(), 5000);
    EXPECT_EQ(overview->recentCaptures().size(), 12);
    EXPECT_EQ(overview->strip()->visibleIds(), (QStringList{"4999", "4998", "4997", "4996"}));
}

// Needs no service: the layout follows from the width and from having been shown, so the model
// gets no store.
TEST(EventOverviewLayout, WideAbove900AndBigOnceShownOrWhenTheLayoutChanges) {
    PrinterStore printers;
    EventOverviewTabModel overview(nullptr, &printers);
    // The limit itself is not wide; 901 is the first width that is.
    overview.setWidth(900);
    EXPECT_FALSE(overview.wide());
    EXPECT_FALSE(overview.big());
    overview.setWidth(901);
    EXPECT_TRUE(overview.wide());
    // The right column takes 40 percent of what is left after 88, here 813 * 0.4 = 325.2.
    EXPECT_DOUBLE_EQ(overview.rightColumnWidth(), (901 - 88) * 0.4);
    EXPECT_TRUE(overview.big()) << "the wide test changed";
    // The layout changes back to narrow, but big is set once and stays.
    overview.setWidth(700);
    EXPECT_TRUE(overview.big()) << "never cleared";

    EventOverviewTabModel shownFirst(nullptr, &printers);
    // A width that does not change the layout leaves big alone, so only the call to shown can set
    // it here.
    shownFirst.setWidth(700);
    EXPECT_FALSE(shownFirst.big());
    shownFirst.shown();
    EXPECT_TRUE(shownFirst.big());
}

}  // namespace
