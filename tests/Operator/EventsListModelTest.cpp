// The events list's classing, order, search and texts on real stores (TZ set
// per test), its opened page following the store, and its card actions
// against the stand-in service over TLS.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Core/UuidText.h"
#include "Operator/ChooseBoothTypeViewModel.h"
#include "Operator/EventsListModel.h"
#include "Operator/EventsListSectionModel.h"
#include "Platform/KeychainStore.h"
#include "Service/AuthService.h"
#include "Service/ServiceTrust.h"
#include "Operator/EventCardListModel.h"
#include "Service/EventStore.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <ctime>

namespace {

// Sets the process's time zone for one test and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_had) qputenv("TZ", m_old);
        else qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

BoothEvent listEvent(const QString& name, std::optional<QDateTime> date = std::nullopt) {
    BoothEvent event;
    event.id = QUuid::createUuid();
    event.name = name;
    event.eventDate = date;
    return event;
}

QStringList names(const QList<BoothEvent>& events) {
    QStringList out;
    for (const BoothEvent& event : events) out << event.name;
    return out;
}

QDateTime todayAt(int hour, int minute, int dayOffset = 0) {
    return QDateTime(QDate::currentDate().addDays(dayOffset), QTime(hour, minute));
}

}  // namespace

TEST(EventsListModel, ClassesByTheStartOfTheLocalDayAndSortsStably) {
    for (const char* zone : {"Europe/Berlin", "Pacific/Kiritimati", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone timeZone(zone);
        EventStore store;
        store.setEvents({
            listEvent(QStringLiteral("undated")),
            listEvent(QStringLiteral("today late"), todayAt(23, 59)),
            listEvent(QStringLiteral("yesterday late"), todayAt(23, 59, -1)),
            listEvent(QStringLiteral("today midnight"), todayAt(0, 0)),
            listEvent(QStringLiteral("tomorrow A"), todayAt(10, 0, 1)),
            listEvent(QStringLiteral("last week"), todayAt(12, 0, -7)),
            listEvent(QStringLiteral("tomorrow B"), todayAt(10, 0, 1)),
            listEvent(QStringLiteral("also undated")),
        });
        EventsListModel list;
        list.setStore(&store);
        EXPECT_EQ(names(list.upcomingEvents()),
                  (QStringList{"today midnight", "today late", "tomorrow A", "tomorrow B", "undated", "also undated"}));
        EXPECT_EQ(names(list.pastEvents()), (QStringList{"yesterday late", "last week"}));
        EXPECT_EQ(list.upcoming()->rowCount(), 6);
        EXPECT_EQ(list.past()->rowCount(), 2);
        EXPECT_EQ(list.emptyText(), QString());
    }
}

TEST(EventsListModel, SearchTrimsAndIgnoresCaseAndTheEmptyTextQuotesTheTypedQuery) {
    ScopedTimeZone timeZone("UTC");
    EventStore store;
    store.setEvents({listEvent(QStringLiteral("Spring Gala"), todayAt(12, 0, 3)),
                     listEvent(QStringLiteral("Winter Gala"), todayAt(12, 0, -30)),
                     listEvent(QStringLiteral("Office party"))});
    EventsListModel list;
    list.setStore(&store);
    const QString huge(10000, QChar(u'q'));
    const struct {
        QString query;
        QStringList upcoming;
        QStringList past;
        QString emptyText;
    } cases[] = {
        {QString(), {"Spring Gala", "Office party"}, {"Winter Gala"}, QString()},
        {QStringLiteral("GALA"), {"Spring Gala"}, {"Winter Gala"}, QString()},
        {QStringLiteral("  gala \n"), {"Spring Gala"}, {"Winter Gala"}, QString()},
        {QStringLiteral("g gala"), {"Spring Gala"}, {}, QString()},
        {QStringLiteral("springgala"), {}, {}, QStringLiteral("No events match \"springgala\".")},
        {QStringLiteral("   "), {"Spring Gala", "Office party"}, {"Winter Gala"}, QString()},
        {QStringLiteral("xyz"), {}, {}, QStringLiteral("No events match \"xyz\".")},
        {huge, {}, {}, QStringLiteral("No events match \"") + huge + QStringLiteral("\".")},
    };
    for (const auto& c : cases) {
        list.setSearchQuery(c.query);
        EXPECT_EQ(names(list.upcomingEvents()), c.upcoming) << c.query.left(20).toStdString();
        EXPECT_EQ(names(list.pastEvents()), c.past) << c.query.left(20).toStdString();
        EXPECT_EQ(list.emptyText(), c.emptyText) << c.query.left(20).toStdString();
    }

    // No events at all.
    store.setEvents({});
    list.setSearchQuery(QString());
    EXPECT_EQ(list.emptyText(), QStringLiteral("No events yet. Tap + to create one."));
    list.setSearchQuery(QStringLiteral("   "));
    EXPECT_EQ(list.emptyText(), QStringLiteral("No events match \"   \"."));
    EXPECT_EQ(list.upcomingCount() + list.pastCount(), 0);
}

TEST(EventsListModel, TheListsChangeRowByRowAndTheSameEventsEmitNothing) {
    ScopedTimeZone timeZone("UTC");
    EventStore store;
    const BoothEvent a = listEvent(QStringLiteral("A"), todayAt(9, 0, 1));
    const BoothEvent b = listEvent(QStringLiteral("B"), todayAt(9, 0, 2));
    const BoothEvent old = listEvent(QStringLiteral("Old"), todayAt(9, 0, -2));
    store.setEvents({a, b, old});
    EventsListModel list;
    list.setStore(&store);
    QAbstractItemModelTester upcomingTester(list.upcoming(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester pastTester(list.past(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(list.upcoming(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(list.upcoming(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(list.upcoming(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(list.upcoming(), &QAbstractItemModel::dataChanged);

    store.setEvents({a, b, old});
    EXPECT_EQ(inserts.count() + removes.count() + changes.count() + resets.count(), 0);

    BoothEvent renamed = b;
    renamed.name = QStringLiteral("B2");
    const BoothEvent c = listEvent(QStringLiteral("C"), todayAt(9, 0, 3));
    store.setEvents({a, renamed, old, c});
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(removes.count(), 0);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(list.upcoming()->data(list.upcoming()->index(1), EventCardListModel::NameRole).toString(), QStringLiteral("B2"));

    // The booth type, its prompt and the capture count reach the card too.
    BoothEvent booked = a;
    booked.boothType = QStringLiteral("360");
    booked.needsBoothType = true;
    booked.mediaCount = 12;
    changes.clear();
    store.setEvents({booked, renamed, old, c});
    EXPECT_EQ(changes.count(), 1);
    const QModelIndex first = list.upcoming()->index(0);
    EXPECT_EQ(list.upcoming()->data(first, EventCardListModel::BoothTypeRole).toString(), QStringLiteral("360"));
    EXPECT_TRUE(list.upcoming()->data(first, EventCardListModel::NeedsBoothTypeRole).toBool());
    EXPECT_EQ(list.upcoming()->data(first, EventCardListModel::MediaCountRole).toLongLong(), 12);
    // An absent prompt reads as false.
    EXPECT_FALSE(list.upcoming()->data(list.upcoming()->index(1), EventCardListModel::NeedsBoothTypeRole).toBool());
}

TEST(EventsListModel, AnOpenedEventShowsTheBoothTypeChoiceUntilTheStoreSaysOtherwise) {
    EventStore store;
    BoothEvent booking = listEvent(QStringLiteral("Booking"));
    booking.needsBoothType = true;
    BoothEvent plain = listEvent(QStringLiteral("Plain"));
    plain.needsBoothType = false;
    BoothEvent unknown = listEvent(QStringLiteral("Unknown"));
    store.setEvents({booking, plain, unknown});

    EventsListModel list;
    list.setStore(&store);
    EXPECT_EQ(list.openPage(), EventsListModel::OpenPage::none);
    const struct {
        const BoothEvent& event;
        EventsListModel::OpenPage page;
    } cases[] = {{booking, EventsListModel::OpenPage::chooseBoothType},
                 {plain, EventsListModel::OpenPage::dashboard},
                 {unknown, EventsListModel::OpenPage::dashboard}};
    for (const auto& c : cases) {
        list.open(uuidText(c.event.id));
        EXPECT_EQ(list.openPage(), c.page) << c.event.name.toStdString();
        list.closeEvent();
        EXPECT_EQ(list.openPage(), EventsListModel::OpenPage::none);
    }
    list.open(QStringLiteral("not-an-id"));
    EXPECT_EQ(list.openPage(), EventsListModel::OpenPage::none);

    // The booth type is chosen: the same page becomes the dashboard.
    list.open(uuidText(booking.id));
    QSignalSpy pageChanges(&list, &EventsListModel::openEventChanged);
    booking.needsBoothType = false;
    booking.name = QStringLiteral("Booking, typed");
    store.setEvents({booking, plain, unknown});
    EXPECT_EQ(list.openPage(), EventsListModel::OpenPage::dashboard);
    EXPECT_EQ(list.openEventName(), QStringLiteral("Booking, typed"));
    EXPECT_EQ(pageChanges.count(), 1);

    // Gone from the store: the page falls back on the copy it was opened with.
    store.setEvents({plain});
    EXPECT_EQ(list.openEventId(), uuidText(booking.id));
    EXPECT_EQ(list.openEventName(), QStringLiteral("Booking"));
}

TEST(EventsListModel, TheInitialEventOpensAtOnceWhicheverIsSetFirst) {
    EventStore store;
    const BoothEvent left = listEvent(QStringLiteral("Left"));
    store.setEvents({listEvent(QStringLiteral("Other")), left});
    for (const bool storeFirst : {true, false}) {
        EventsListModel list;
        if (storeFirst) list.setStore(&store);
        list.setInitialEvent(uuidText(left.id));
        if (!storeFirst) list.setStore(&store);
        EXPECT_EQ(list.openEventId(), uuidText(left.id)) << storeFirst;
        EXPECT_EQ(list.openPage(), EventsListModel::OpenPage::dashboard) << storeFirst;
    }
}

TEST(EventsListModel, TheHeaderGoesWideAtTenSixtyAndTheGridKeepsItsColumnsBetweenTheirBounds) {
    EXPECT_FALSE(EventsListModel::isWideHeader(1059.5));
    EXPECT_TRUE(EventsListModel::isWideHeader(1060));
    const struct {
        double width;
        int columns;
        double column;
    } cases[] = {{200, 1, 200}, {230, 1, 230}, {479, 1, 300}, {480, 2, 230}, {600, 2, 290},
                 {1076, 4, 254}, {1136, 4, 269}, {2000, 8, 232.5}};
    for (const auto& c : cases) {
        EXPECT_EQ(EventsListModel::columnCount(c.width), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(EventsListModel::columnWidth(c.width), c.column) << c.width;
    }
}

namespace {

// The demo account signed in over TLS, its events in a real store.
class EventsListServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
        awaitTask(auth.login(BoothServiceProcess::demoEmail(), service->demoPassword()));
        store = std::make_unique<EventStore>();
        awaitTask(store->syncFromServer());
        ASSERT_FALSE(store->events().isEmpty());
        list.setStore(store.get());
    }
    void TearDown() override {
        KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        UserDefaults::standard().remove(QStringLiteral("serviceCAFile"));
    }
    BoothEvent named(const QString& name) const {
        for (const BoothEvent& event : store->events())
            if (event.name == name) return event;
        ADD_FAILURE() << "no event " << name.toStdString();
        return {};
    }

    std::unique_ptr<BoothServiceProcess> service;
    AuthService auth;
    std::unique_ptr<EventStore> store;
    EventsListModel list;
};

}  // namespace

TEST_F(EventsListServiceTest, TheDemoEventsAreUpcomingButThePastPartyAndTheBookingOpensTheChoice) {
    EXPECT_EQ(names(list.pastEvents()), QStringList{QStringLiteral("Demo: past party")});
    EXPECT_TRUE(names(list.upcomingEvents()).contains(QStringLiteral("Demo: tablet booth")));
    list.open(uuidText(named(QStringLiteral("Demo: new booking")).id));
    EXPECT_EQ(list.openPage(), EventsListModel::OpenPage::chooseBoothType);

    // Choosing a booth type turns the page into the dashboard.
    ChooseBoothTypeViewModel choice;
    choice.setStore(store.get());
    choice.setEventId(list.openEventId());
    choice.setBoothType(QStringLiteral("DSLR"));
    awaitTask(choice.saveNow());
    EXPECT_EQ(list.openPage(), EventsListModel::OpenPage::dashboard);
    EXPECT_TRUE(choice.error() == std::nullopt);
}

TEST_F(EventsListServiceTest, DuplicateListsTheCopyAfterItsSync) {
    awaitTask(list.duplicateAndSync(named(QStringLiteral("Demo: tablet booth"))));
    EXPECT_TRUE(names(list.upcomingEvents()).contains(QStringLiteral("Demo: tablet booth (copy)")));
}

TEST_F(EventsListServiceTest, DeleteRemovesTheEventAndLocalEventsSendNothing) {
    awaitTask(list.deleteAndSync(named(QStringLiteral("Demo: mirror booth"))));
    EXPECT_FALSE(names(list.upcomingEvents()).contains(QStringLiteral("Demo: mirror booth")));

    BoothEvent local = listEvent(QStringLiteral("Only here"));
    const int before = service->accessLog().size();
    awaitTask(list.duplicateAndSync(local));
    awaitTask(list.deleteAndSync(local));
    list.duplicate(uuidText(local.id));
    list.deleteEvent(uuidText(local.id));
    runEventLoopFor(200);
    EXPECT_EQ(service->accessLog().size(), before) << "no request for an event the service does not have";
}

TEST_F(EventsListServiceTest, ACardsDeleteAsksFirstAndDeletesOnlyTheEventAskedAbout) {
    EventsListSectionModel section;
    section.setListModel(&list);
    const BoothEvent mirror = named(QStringLiteral("Demo: mirror booth"));
    const BoothEvent tablet = named(QStringLiteral("Demo: tablet booth"));
    EXPECT_FALSE(section.confirmShown());

    // Cancelled: nothing goes.
    section.askToDelete(uuidText(mirror.id), mirror.name);
    EXPECT_TRUE(section.confirmShown());
    EXPECT_EQ(section.confirmMessage(),
              QStringLiteral("\"Demo: mirror booth\" will be permanently deleted. This can't be undone."));
    section.cancelDelete();
    EXPECT_FALSE(section.confirmShown());
    section.confirmDelete();   // nothing asked any more
    runEventLoopFor(300);
    EXPECT_TRUE(names(list.upcomingEvents()).contains(mirror.name));

    // Asked about one card, then another: "Delete" deletes the last one asked about.
    section.askToDelete(uuidText(mirror.id), mirror.name);
    section.askToDelete(uuidText(tablet.id), tablet.name);
    section.confirmDelete();
    EXPECT_FALSE(section.confirmShown());
    ASSERT_TRUE(waitUntil([&] { return !names(list.upcomingEvents()).contains(tablet.name); }));
    EXPECT_TRUE(names(list.upcomingEvents()).contains(mirror.name));
}

TEST_F(EventsListServiceTest, ARefusedDeleteIsDroppedAndTheSyncThatFollowsKeepsTheEvent) {
    // The service has no event under this id: it answers 404.
    BoothEvent refused = named(QStringLiteral("Demo: DSLR booth"));
    refused.serverID = QStringLiteral("no-such-event");
    awaitTask(list.deleteAndSync(refused));
    const QList<BoothServiceProcess::LoggedRequest> log = service->accessLog();
    qsizetype deleteAt = -1;
    for (qsizetype i = 0; i < log.size(); ++i)
        if (log.at(i).method == QStringLiteral("DELETE")) deleteAt = i;
    ASSERT_GE(deleteAt, 0);
    EXPECT_EQ(log.at(deleteAt).status, 404);
    ASSERT_LT(deleteAt + 1, log.size());
    EXPECT_EQ(log.at(deleteAt + 1).method, QStringLiteral("GET")) << "a sync follows the refusal";
    EXPECT_TRUE(log.at(deleteAt + 1).path.endsWith(QStringLiteral("device/events"))) << log.at(deleteAt + 1).path.toStdString();
    EXPECT_TRUE(names(list.upcomingEvents()).contains(QStringLiteral("Demo: DSLR booth")));
    EXPECT_EQ(list.syncErrorText(), QString());
}

TEST_F(EventsListServiceTest, RefreshShowsWhileTheSyncRuns) {
    QSignalSpy refreshing(&list, &EventsListModel::isRefreshingChanged);
    list.refresh();
    EXPECT_TRUE(list.isRefreshing());
    ASSERT_TRUE(waitUntil([&] { return !list.isRefreshing(); }, 15000));
    EXPECT_EQ(refreshing.count(), 2);
}
