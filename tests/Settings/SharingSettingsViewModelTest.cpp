// The device's sharing options of one event, over a real event store whose
// list is read back from the defaults file on disk after each tap.

#include "Core/UserDefaults.h"
#include "Model/BoothEvent.h"
#include "QmlViewLoader.h"
#include "Service/EventStore.h"
#include "Settings/SharingSettingsViewModel.h"
#include "TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The tests clear, spoil and read back this entry directly, so it must be the same key under which
// EventStore keeps its list.
const QString sharingEventsKey = QStringLiteral("com.vorquillane.events");

// The stored event `id` as a new reader of the defaults file finds it.
std::optional<BoothEvent> eventOnDisk(const QUuid& id) {
    // Syncing first matters because the answer comes from a second UserDefaults opened on the same
    // path, not from the shared instance's memory. An empty result covers three cases: no list
    // stored, a list that does not parse (its array is then empty), and a list without this id.
    UserDefaults::standard().sync();
    UserDefaults fresh(UserDefaults::standard().filePath());
    const std::optional<QByteArray> data = fresh.data(sharingEventsKey);
    if (!data) return std::nullopt;
    for (const QJsonValue& value : QJsonDocument::fromJson(*data).array()) {
        BoothEvent event = BoothEvent::fromJson(value.toObject());
        if (event.id == id) return event;
    }
    return std::nullopt;
}

// Goes through the list model's role, as a view would, rather than through isOn(), so a row that
// fails to report its value is noticed.
QList<bool> shownRows(const SharingSettingsViewModel& model) {
    const SharingOptionListModel& list = *model.rows();
    QList<bool> rows;
    for (int row = 0; row < list.rowCount(); ++row)
        rows.append(list.data(list.index(row), SharingOptionListModel::IsOnRole).toBool());
    return rows;
}

// Clears the stored list on both sides of each test, so no events pass from one test to the next.
// The removal has to come before a test builds its EventStore, because the store already deals
// with the stored list while it is constructed.
class SharingSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::standard().remove(sharingEventsKey); }
    void TearDown() override { UserDefaults::standard().remove(sharingEventsKey); }
};

}  // namespace

TEST_F(SharingSettingsTest, FiveRowsInTheirOrderAndEachTapIsStoredOnDisk) {
    EventStore store;
    BoothEvent event = store.addEvent(QStringLiteral("Gala"));
    // Stored in another order than the rows'.
    event.sharingOptions = {SharingOption::print, SharingOption::sms, SharingOption::email};
    store.update(event);

    SharingSettingsViewModel model;
    SharingOptionListModel& list = *model.rows();
    // Attached before the store and the event are set, so the signals of those changes are checked
    // too. In Fatal mode the first inconsistency aborts the run.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setStore(&store);
    model.setEventID(event.id);
    ASSERT_EQ(list.rowCount(), 5);
    QStringList ids, titles, images;
    for (int row = 0; row < 5; ++row) {
        ids << list.data(list.index(row), SharingOptionListModel::OptionIdRole).toString();
        titles << list.data(list.index(row), SharingOptionListModel::TitleRole).toString();
        images << list.data(list.index(row), SharingOptionListModel::SystemImageRole).toString();
    }
    EXPECT_EQ(ids, (QStringList{"email", "sms", "qrCode", "airDrop", "print"}));
    EXPECT_EQ(titles, (QStringList{"Email", "SMS", "QR Code", "AirDrop", "Print"}));
    EXPECT_EQ(images, (QStringList{"envelope.fill", "message.fill", "qrcode", "airplane", "printer.fill"}));
    // Email, sms and print are stored, so rows 0, 1 and 4 are on and rows 2 and 3 are off.
    EXPECT_EQ(shownRows(model), (QList<bool>{true, true, false, false, true}));
    EXPECT_FALSE(model.showsBanner());
    EXPECT_TRUE(model.rowsEnabled());

    // Each tap: one row changes, the others stay, the file holds it.
    const struct {
        int row;
        bool on;
        // The whole set expected on disk after this tap. The taps build on one another, so their
        // order counts: from print, sms and email, the first adds qrCode (four), the second drops
        // email (three), the third brings it back, the fourth makes five and the last leaves four
        // without print.
        QSet<SharingOption> stored;
    } taps[] = {
        {2, true, {SharingOption::print, SharingOption::sms, SharingOption::email, SharingOption::qrCode}},
        {0, false, {SharingOption::print, SharingOption::sms, SharingOption::qrCode}},
        {0, true, {SharingOption::print, SharingOption::sms, SharingOption::email, SharingOption::qrCode}},
        {3, true, {SharingOption::print, SharingOption::sms, SharingOption::email, SharingOption::qrCode,
                   SharingOption::airDrop}},
        {4, false, {SharingOption::sms, SharingOption::email, SharingOption::qrCode, SharingOption::airDrop}},
    };
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.row);
        // A new spy for each tap, so the count below covers that tap alone.
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
        model.setOption(tap.row, tap.on);
        // Must stop here on a mismatch, since the next line reads the first recorded signal. Its
        // first argument is the top left index of the changed range.
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.at(0).at(0).value<QModelIndex>().row(), tap.row);
        const std::optional<BoothEvent> onDisk = eventOnDisk(event.id);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->sharingOptions, tap.stored);
        // Asks by option instead of by row, which relies on allCases() having the rows' order:
        // position 2 is qrCode in both.
        EXPECT_EQ(model.isOn(allCases<SharingOption>().at(tap.row)), tap.on);
    }
}

TEST_F(SharingSettingsTest, ALinkedEventShowsTheBannerAndItsRowsChangeNothing) {
    EventStore store;
    BoothEvent event = store.addEvent(QStringLiteral("Gala"));
    // The server id is what makes the event a linked one; with it the banner shows and the rows
    // are disabled.
    event.serverID = QStringLiteral("evt_1");
    store.update(event);
    const std::optional<BoothEvent> before = eventOnDisk(event.id);

    SharingSettingsViewModel model;
    model.setStore(&store);
    model.setEventID(event.id);
    EXPECT_TRUE(model.showsBanner());
    EXPECT_FALSE(model.rowsEnabled());
    // Calls the model directly, past any disabled control, with on for rows 0, 2 and 4 and off for
    // rows 1 and 3. The refusal therefore has to come from the model itself.
    for (int row = 0; row < 5; ++row) model.setOption(row, row % 2 == 0);
    EXPECT_EQ(eventOnDisk(event.id), before);
}

TEST_F(SharingSettingsTest, AnUnknownEventShowsTheDefaultsAndAnUnreadableListIsNeverOverwritten) {
    // An events list that is not JSON: the store sets it aside.
    const QByteArray garbage("[{\"id\": truncated");
    // Has to be written before the store is constructed: the copy under the other key is expected
    // right after construction, with no further call.
    UserDefaults::standard().setData(sharingEventsKey, garbage);
    EventStore store;
    const std::optional<QByteArray> setAside =
        UserDefaults::standard().data(QStringLiteral("com.vorquillane.events.unreadable"));
    ASSERT_TRUE(setAside);
    EXPECT_EQ(*setAside, garbage);

    SharingSettingsViewModel model;
    model.setStore(&store);
    // A random id that the store does not hold, so the model has no event to read and falls back
    // to its defaults: all on but print.
    model.setEventID(QUuid::createUuid());
    EXPECT_EQ(shownRows(model), (QList<bool>{true, true, true, true, false}));
    EXPECT_FALSE(model.showsBanner());
    EXPECT_TRUE(model.rowsEnabled());
    // One tap would turn print on, the other email off, both against the defaults. The rows are
    // enabled here, so it is the lack of an event that makes the taps do nothing.
    model.setOption(4, true);
    model.setOption(0, false);
    EXPECT_EQ(shownRows(model), (QList<bool>{true, true, true, true, false}));
    // Nothing was written over the unreadable list.
    UserDefaults::standard().sync();
    EXPECT_EQ(UserDefaults(UserDefaults::standard().filePath()).data(sharingEventsKey), garbage);

    // Out-of-range rows are ignored.
    model.setOption(-1, true);
    model.setOption(5, true);
    // The fixture clears only the events list, so the copy that was set aside has to be removed
    // here.
    UserDefaults::standard().remove(QStringLiteral("com.vorquillane.events.unreadable"));
}

TEST_F(SharingSettingsTest, TheViewsRowsTakeTapsAnywhereAndShowTheStoredValue) {
    EventStore store;
    BoothEvent event = store.addEvent(QStringLiteral("Gala"));
    store.update(event);
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("SharingSettingsView"),
                            {{"store", QVariant::fromValue<QObject*>(&store)},
                             {"eventID", event.id.toString(QUuid::WithoutBraces)}},
                            900, 700, &error))
        << error.toStdString();
    QQuickItem* print = loader.item(QStringLiteral("sharingRow_print"));
    ASSERT_TRUE(print);
    // The mark and the icon are looked up inside the print row because their names do not say
    // which option they belong to.
    QQuickItem* mark = print->findChild<QQuickItem*>(QStringLiteral("toggleRowMark"));
    QQuickItem* icon = print->findChild<QQuickItem*>(QStringLiteral("toggleRowIcon"));
    ASSERT_TRUE(mark && icon);
    EXPECT_EQ(mark->property("name").toString(), QStringLiteral("circle"));
    EXPECT_NE(icon->property("color").value<QColor>(), QColor(Qt::white));

    // A tap in the empty middle of the row flips it.
    loader.grab();
    // Worked out after the grab, from the row's size at that point. The click needs window
    // coordinates, hence the mapping from the row to the scene.
    const QPointF middle = print->mapToScene(QPointF(print->width() / 2, print->height() / 2));
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, middle.toPoint());
    EXPECT_TRUE(eventOnDisk(event.id)->sharingOptions.contains(SharingOption::print));
    EXPECT_EQ(mark->property("name").toString(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(icon->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_FALSE(loader.item(QStringLiteral("managedByDashboardBanner"))->isVisible());

    // The store changes elsewhere: linked now, the banner shows and the rows go off.
    event = *store.event(event.id);
    // The event was fetched from the store again just above because the local copy dates from
    // before the tap. Updating with that older copy would take print out again.
    event.serverID = QStringLiteral("evt_2");
    store.update(event);
    loader.grab();
    EXPECT_TRUE(loader.item(QStringLiteral("managedByDashboardBanner"))->isVisible());
    EXPECT_FALSE(print->isEnabled());
    // Had the disabled row taken this click, print would be switched off and the next check would
    // fail.
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, middle.toPoint());
    EXPECT_TRUE(eventOnDisk(event.id)->sharingOptions.contains(SharingOption::print));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
