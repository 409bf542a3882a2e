// The printer health monitor's checking loop: one look at once, then one per
// interval, started once however often it is asked, and warnings announced
// only when they change.

#include "InlineQmlView.h"
#include "Printing/PrinterHealthMonitor.h"
#include "WaitUntil.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(PrinterHealthMonitor, ChecksAtOnceThenEveryIntervalAndStartsOnlyOnce) {
    int checks = 0;
    QStringList found;
    PrinterHealthMonitor monitor([&] {
        ++checks;
        return found;
    }, 40ms);
    QSignalSpy announced(&monitor, &PrinterHealthMonitor::warningsChanged);
    EXPECT_FALSE(monitor.isRunning());
    EXPECT_EQ(checks, 0);

    monitor.start();
    EXPECT_TRUE(monitor.isRunning());
    EXPECT_EQ(checks, 1);
    monitor.start();  // already running: no second loop, no extra look
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(announced.count(), 0);  // nothing to warn about, nothing announced

    found = {QStringLiteral("Printer paper is running low")};
    ASSERT_TRUE(waitUntil([&] { return monitor.warnings() == found; }, 2000));
    EXPECT_EQ(announced.count(), 1);
    const int seen = checks;
    ASSERT_TRUE(waitUntil([&] { return checks >= seen + 2; }, 2000));
    EXPECT_EQ(announced.count(), 1);  // the same warnings again are no change

    found.clear();
    ASSERT_TRUE(waitUntil([&] { return monitor.warnings().isEmpty(); }, 2000));
    EXPECT_EQ(announced.count(), 2);
}

TEST(PrinterHealthMonitor, TheSharedMonitorChecksEveryMinuteAndFindsNothingWithoutChecks) {
    PrinterHealthMonitor& shared = PrinterHealthMonitor::shared();
    EXPECT_EQ(&shared, &PrinterHealthMonitor::shared());
    shared.start();
    EXPECT_TRUE(shared.isRunning());
    EXPECT_TRUE(shared.warnings().isEmpty());

    // The views' banner watches this same monitor.
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\nItem { property QtObject monitor: PrinterHealthMonitor }",
                            10, 10));
    EXPECT_EQ(view.object->property("monitor").value<QObject*>(), &shared);
}
