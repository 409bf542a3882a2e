// The launch flow: its checklist (with the network state, online and
// offline), the role picker that nothing reads, and its three ways out.

#include "Operator/LaunchChecklistListModel.h"
#include "Operator/LaunchEventFlowViewModel.h"
#include "Service/EventStore.h"
#include "Service/NetworkStatus.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Tests the launch flow on a network state that is set by hand, so no real connection decides the
// result. Checklist rows are read through their roles into values of this type, whose equality
// lets a whole list be compared at once. The ways out are counted with signal spies: startEvent()
// only opens the system check, and the request to start follows from systemCheckNext(). The last
// test covers a flow that gets its event from a store by id.
struct Shown {
    QString title;
    QString value;
    bool ok;
    bool operator==(const Shown&) const = default;
};

// Keeps the order of the list, on which the tests rely when they pick row 1 for the connection and
// row 2 for the capture types.
QList<Shown> shownRows(const LaunchEventFlowViewModel& flow) {
    QList<Shown> rows;
    const LaunchChecklistListModel* list = flow.checklist();
    for (int row = 0; row < list->rowCount(); ++row) {
        const QModelIndex at = list->index(row);
        rows.append({at.data(LaunchChecklistListModel::TitleRole).toString(),
                     at.data(LaunchChecklistListModel::ValueRole).toString(),
                     at.data(LaunchChecklistListModel::OkRole).toBool()});
    }
    return rows;
}


}  // namespace

TEST(LaunchEventFlow, TheChecklistCountsTheEventAndFollowsTheNetwork) {
    NetworkStatus network(QUrl(QStringLiteral("http://127.0.0.1:9")));
    BoothEvent event = BoothEvent::make(QStringLiteral("Gala"));
    // No capture modes gives the row "0" and not ok, while the three sharing options give "3" and
    // ok. This makes one red row among green ones.
    event.captureModes.clear();
    event.sharingOptions = {SharingOption::email, SharingOption::sms, SharingOption::print};
    LaunchEventFlowViewModel flow(event, &network);
    QAbstractItemModelTester tester(flow.checklist(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(shownRows(flow), (QList<Shown>{{"Event can start", "Yes", true},
                                            {"Internet connection", "OK", true},
                                            {"Capture types", "0", false},
                                            {"Sharing methods", "3", true},
                                            {"Battery level", "Plugged in", true}}));
    EXPECT_TRUE(flow.checklist()->index(4).data(LaunchChecklistListModel::IsLastRole).toBool());

    QSignalSpy rows(flow.checklist(), &QAbstractItemModel::dataChanged);
    network.setIsOnline(false);
    // Must hold before rows.at(0) is read. One signal also means that a network change does not
    // refresh the whole checklist piece by piece.
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(shownRows(flow).at(1), (Shown{"Internet connection", "Offline", false}));
    network.setIsOnline(true);
    EXPECT_EQ(shownRows(flow).at(1), (Shown{"Internet connection", "OK", true}));

    // A red row blocks nothing.
    flow.startEvent();
    // Capture types still shows "0" and not ok here, yet the system check opens.
    EXPECT_TRUE(flow.isShowingSystemCheck());
}

TEST(LaunchEventFlow, EveryRoleStartsTheSameWayAndTheCheckReturnsToTheFlowWithTheRoleKept) {
    NetworkStatus network(QUrl(QStringLiteral("http://127.0.0.1:9")));
    BoothEvent event = BoothEvent::make(QStringLiteral("Roles"));
    event.boothType = QStringLiteral("360");
    EXPECT_EQ(LaunchEventFlowViewModel::roleTitles(), (QStringList{QStringLiteral("Capture & Share"),
                                                                  QStringLiteral("Capture Station"),
                                                                  QStringLiteral("Share Station")}));
    // Each role gets a new flow, so the default role and the signal counts are checked afresh
    // every time.
    for (int role = 0; role < 3; ++role) {
        LaunchEventFlowViewModel flow(event, &network);
        EXPECT_EQ(flow.role(), DeviceRole::captureAndShare);
        QSignalSpy started(&flow, &LaunchEventFlowViewModel::startRequested);
        QSignalSpy dismissed(&flow, &LaunchEventFlowViewModel::dismissRequested);
        flow.setRoleIndex(role);
        flow.startEvent();
        EXPECT_TRUE(flow.isShowingSystemCheck());
        EXPECT_EQ(flow.boothType(), QStringLiteral("360"));
        flow.systemCheckClose();
        EXPECT_FALSE(flow.isShowingSystemCheck());
        EXPECT_EQ(flow.roleIndex(), role);
        // Closing the check went back to the flow, so it has to be opened again before it can be
        // passed.
        flow.startEvent();
        flow.systemCheckNext();
        // startEvent() has run twice by now but only systemCheckNext() asks for the start, hence
        // one signal.
        EXPECT_EQ(started.count(), 1);
        EXPECT_EQ(dismissed.count(), 0);
    }
    // A separate flow that was never started, so cancel() is the one possible source of its
    // signals.
    LaunchEventFlowViewModel cancelled(event, &network);
    QSignalSpy started(&cancelled, &LaunchEventFlowViewModel::startRequested);
    QSignalSpy dismissed(&cancelled, &LaunchEventFlowViewModel::dismissRequested);
    cancelled.cancel();
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(started.count(), 0);
}

TEST(LaunchEventFlow, TheFlowShowsTheRecordAsItWasWhenItWasBuilt) {
    // Declared before the flow, so that the store outlives the flow that is pointed at it.
    EventStore store;
    BoothEvent event = store.addEvent(QStringLiteral("Copy"));
    LaunchEventFlowViewModel flow;
    flow.setStore(&store);
    flow.setEventIDText(event.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(flow.eventName(), QStringLiteral("Copy"));
    // A newly added event comes with one capture mode.
    EXPECT_EQ(shownRows(flow).at(2).value, QStringLiteral("1"));
    event.captureModes = {CaptureMode::photo, CaptureMode::gif};
    store.update(event);
    // The stored event now has two modes, but the flow still counts the one from its own copy of
    // the record.
    EXPECT_EQ(shownRows(flow).at(2).value, QStringLiteral("1"));
    // Takes the added event out of the store again.
    store.deleteEvent(event);
}
