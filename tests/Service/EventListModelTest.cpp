/*
 * Feeds successive lists to one EventListModel and checks that each new list is reached through
 * single row inserts, removals, moves and changes, without a reset. The model is wrapped with a
 * consistency tester and a signal spy for each kind of change, which count from construction until
 * they are cleared. Each test therefore clears the counts before a step whose signals it wants to
 * count alone. The rows are read back through the roles.
 */
#include "Service/EventListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

BoothEvent listedEvent(const QString& name) { return BoothEvent::make(name); }

QStringList listedNames(const EventListModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) names.append(model.index(row).data(EventListModel::NameRole).toString());
    return names;
}

// Every row signal the model sends, counted, with Qt's own consistency checks.
struct WatchedEventList {
    // Must stay the first member: the tester and the spies take its address when they are
    // initialised, and reverse destruction lets them go before it.
    EventListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy inserted{&model, &QAbstractItemModel::rowsInserted};
    QSignalSpy removed{&model, &QAbstractItemModel::rowsRemoved};
    QSignalSpy moved{&model, &QAbstractItemModel::rowsMoved};
    QSignalSpy changed{&model, &QAbstractItemModel::dataChanged};
    QSignalSpy reset{&model, &QAbstractItemModel::modelReset};

    void clearCounts() {
        for (QSignalSpy* spy : {&inserted, &removed, &moved, &changed, &reset}) spy->clear();
    }
};

}  // namespace

TEST(EventListModel, ASyncArrivesRowByRowAndTheSameListSendsNothing) {
    const BoothEvent a = listedEvent(QStringLiteral("A")), b = listedEvent(QStringLiteral("B")),
                     c = listedEvent(QStringLiteral("C"));
    WatchedEventList list;
    list.model.setEvents({a, b});
    EXPECT_EQ(listedNames(list.model), (QStringList{"A", "B"}));
    EXPECT_EQ(list.inserted.size(), 2);

    list.clearCounts();
    list.model.setEvents({a, b});
    EXPECT_EQ(list.inserted.size() + list.removed.size() + list.moved.size() + list.changed.size(), 0);

    // A copy keeps the id, so this is the same event with new content: one changed row, not a
    // removal and an insertion.
    BoothEvent renamed = b;
    renamed.name = QStringLiteral("B2");
    list.model.setEvents({a, renamed, c});
    EXPECT_EQ(listedNames(list.model), (QStringList{"A", "B2", "C"}));
    EXPECT_EQ(list.changed.size(), 1);
    EXPECT_EQ(list.changed.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(list.inserted.size(), 1);

    list.clearCounts();
    // From A, B2, C to C, A: B2 is removed, then a single move puts the remaining two in order.
    list.model.setEvents({c, a});
    EXPECT_EQ(listedNames(list.model), (QStringList{"C", "A"}));
    EXPECT_EQ(list.removed.size(), 1);
    EXPECT_EQ(list.moved.size(), 1);
    EXPECT_EQ(list.inserted.size(), 0);
    EXPECT_EQ(list.reset.size(), 0);
}

TEST(EventListModel, RolesAndOddLists) {
    const BoothEvent a = listedEvent(QStringLiteral("A")), b = listedEvent(QStringLiteral("B"));
    WatchedEventList list;
    list.model.setEvents({a, b});
    EXPECT_EQ(list.model.roleNames().value(EventListModel::NameRole), "name");
    EXPECT_EQ(list.model.roleNames().value(EventListModel::EventIDRole), "eventID");
    EXPECT_EQ(list.model.index(1).data(EventListModel::EventIDRole).toString(),
              b.id.toString(QUuid::WithoutBraces).toUpper());
    // Row 5 is past the two rows, so index() gives an invalid index, whose data is an invalid
    // QVariant.
    EXPECT_FALSE(list.model.index(5).data(EventListModel::NameRole).isValid());

    // A stored list may repeat an id; each entry still gets its row.
    list.model.setEvents({a, a, b});
    EXPECT_EQ(listedNames(list.model), (QStringList{"A", "A", "B"}));
    list.model.setEvents({b});
    EXPECT_EQ(listedNames(list.model), (QStringList{"B"}));
    list.model.setEvents({});
    EXPECT_EQ(list.model.rowCount(), 0);
    // The spies were not cleared in this test, so this covers the repeated ids and the emptying
    // too.
    EXPECT_EQ(list.reset.size(), 0);
}
