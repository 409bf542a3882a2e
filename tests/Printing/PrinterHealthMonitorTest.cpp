// The printer health monitor: its warning texts from printer statuses, its
// checking loop started once, and whole passes against the lab's CUPS queue
// in front of the IPP printer (stopped with cupsdisable, then enabled).

#include "InlineQmlView.h"
#include "ItemTree.h"
#include "PrintingTestSupport.h"
#include "WaitUntil.h"

#include "AwaitTask.h"
#include "Model/PrinterRole.h"
#include "Model/PrinterStatusInfo.h"
#include "Printing/PrinterHealthMonitor.h"
#include "Printing/PrinterStore.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Monitor = PrinterHealthMonitor;

namespace {

// Checks how printer statuses become warnings, first through the static warningFor and then
// through whole monitor passes. Hand-built statuses give the expected text, id and blocked flag,
// and a store without printer names shows that a running loop stays silent. The lab test drives
// refresh() itself, changes the store or the CUPS queue between passes, and reads warnings() only
// after awaitTask, since the list reflects the last finished pass. The same monitor is then handed
// to the QML banner, which has to show the text that warnings() holds.
PrinterStatusInfo status(const char* state, QStringList reasons, std::optional<QString> message, QList<qint64> levels,
                         QList<qint64> lowLevels = {10}) {
    PrinterStatusInfo info;
    info.state = QString::fromLatin1(state);
    info.reasons = std::move(reasons);
    info.markerMessage = std::move(message);
    info.markerLevels = std::move(levels);
    info.markerLowLevels = std::move(lowLevels);
    return info;
}

}  // namespace

// A stopped state gives a blocked warning. Otherwise a low level or a low reason gives an
// unblocked one, whose amount is the number in the message or else the first level that is not
// negative. With levels {-1, 15} and a message without digits, the reason makes the printer low,
// as 15 is above the mark of 10, and the text says 15%. With neither number nor known level there
// is no warning.
TEST(PrinterHealthMonitor, WarningTextsFollowTheStatus) {
    const QString dash = QStringLiteral(" \u2014 ");
    const struct {
        const char* label;
        PrinterRole role;
        PrinterStatusInfo info;
        std::optional<Monitor::Warning> warning;
    } cases[] = {
        {"ready and full", PrinterRole::main, status("idle", {}, "120 prints left", {80}), std::nullopt},
        {"low with prints left", PrinterRole::main, status("idle", {}, "42 prints left", {5}),
         Monitor::Warning{"main", "Main Printer is running low" + dash + "42 prints left. Have new paper and ribbon ready.", false}},
        {"low, percent from the first known level", PrinterRole::secondary,
         status("idle", {"marker-supply-low-warning"}, "ribbon nearly out", {-1, 15}),
         Monitor::Warning{"secondary", "Secondary Printer is running low" + dash + "15% left. Have new paper and ribbon ready.", false}},
        {"low without any known level", PrinterRole::secondary, status("idle", {"media-low"}, std::nullopt, {-1}, {}),
         std::nullopt},
        {"stopped", PrinterRole::main, status("stopped", {"paused"}, "42 prints left", {5}),
         Monitor::Warning{"main", "Main Printer: Stopped" + dash + "needs attention" + dash + "prints won't come out.", true}},
        {"out of paper", PrinterRole::secondary, status("stopped", {"media-empty-error"}, std::nullopt, {0}),
         Monitor::Warning{"secondary", "Secondary Printer: Out of paper / ribbon" + dash + "prints won't come out.", true}},
        // Busy printing is not stopped, but can still run low.
        {"printing and low", PrinterRole::main, status("printing", {"media-empty-error"}, "3 left", {2}),
         Monitor::Warning{"main", "Main Printer is running low" + dash + "3 prints left. Have new paper and ribbon ready.", false}},
        {"printing and full", PrinterRole::main, status("printing", {}, std::nullopt, {90}), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Monitor::Warning> warning = Monitor::warningFor(c.role, c.info);
        // This has to be an ASSERT: the lines below dereference c.warning, which is empty if only
        // the monitor produced a warning.
        ASSERT_EQ(warning.has_value(), c.warning.has_value()) << c.label;
        if (warning) {
            EXPECT_EQ(warning->text, c.warning->text) << c.label;
            EXPECT_EQ(warning->id, c.warning->id) << c.label;
            EXPECT_EQ(warning->blocked, c.warning->blocked) << c.label;
        }
    }
    EXPECT_EQ(Monitor::remainingPrints(QStringLiteral("about 12 of 300")), 12);
    EXPECT_EQ(Monitor::remainingPrints(QStringLiteral("none")), std::nullopt);
    EXPECT_EQ(Monitor::remainingPrints(std::nullopt), std::nullopt);
    // The number is too large for a 64-bit integer and has to count as no number instead of
    // wrapping to a wrong one.
    EXPECT_EQ(Monitor::remainingPrints(QStringLiteral("99999999999999999999999 left")), std::nullopt);
}

TEST(PrinterHealthMonitor, WithoutPrinterNamesItAsksNothingAndStartsOnce) {
    PrinterStore store;
    Monitor monitor(&store, 40ms);
    QSignalSpy announced(&monitor, &Monitor::warningsChanged);
    EXPECT_FALSE(monitor.isRunning());
    monitor.start();
    monitor.start();
    EXPECT_TRUE(monitor.isRunning());
    // The wait is longer than three 40 ms intervals (120 ms), so repeated passes would have had
    // time to announce a warning.
    QTest::qWait(150);
    EXPECT_TRUE(monitor.warnings().isEmpty());
    EXPECT_EQ(announced.count(), 0);

    // The views' banner watches the shared monitor.
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\nItem { property QtObject monitor: PrinterHealthMonitor }",
                            10, 10));
    // The QML name has to resolve to the shared instance, not to the local monitor built above.
    EXPECT_EQ(view.object->property("monitor").value<QObject*>(), &PrinterHealthMonitor::shared());
}

namespace {

class PrinterHealthLabTest : public PrinterLabTest {
protected:
    // Runs one CUPS tool on the lab's queue and returns true only if it ends within 10 seconds
    // with exit code 0. The wait is tested first because the exit code means nothing while the
    // process still runs.
    bool cups(const char* tool) {
        QProcess process;
        process.start(QStringLiteral("/usr/sbin/") + QString::fromLatin1(tool),
                      {QStringLiteral("-h"), lab().cupsServer(), PrinterLab::everywhereQueue()});
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }
};

}  // namespace

TEST_F(PrinterHealthLabTest, AStoppedQueueBlocksItsRoleUntilItIsEnabled) {
    PrinterStore store;
    store.setMainPrinterName(PrinterLab::everywhereQueue());
    store.setSecondaryPrinterName(QStringLiteral("No Such Queue"));
    // start() is not called on this monitor, so its passes are the ones awaited below and none can
    // slip in between a queue change and its check.
    Monitor monitor(&store, 1h);
    awaitTask(monitor.refresh());
    // A ready queue whose ribbon is at 37 %: nothing to say. CUPS answers
    // for a queue it does not have, with nothing known of it: that printer
    // cannot print.
    ASSERT_EQ(monitor.warnings().size(), 1);
    EXPECT_EQ(monitor.warnings()[0].id, "secondary");
    EXPECT_EQ(monitor.warnings()[0].text, QStringLiteral("Secondary Printer: Unknown \u2014 prints won't come out."));
    // A role without a name is not reported, so the next pass drops its warning.
    store.setSecondaryPrinterName(std::nullopt);
    awaitTask(monitor.refresh());
    EXPECT_TRUE(monitor.warnings().isEmpty());

    ASSERT_TRUE(cups("cupsdisable"));
    awaitTask(monitor.refresh());
    ASSERT_EQ(monitor.warnings().size(), 1);
    EXPECT_EQ(monitor.warnings()[0].id, "main");
    EXPECT_TRUE(monitor.warnings()[0].blocked);
    // Only both ends of the text are fixed here; the words between them depend on what CUPS
    // reports for a disabled queue.
    EXPECT_TRUE(monitor.warnings()[0].text.startsWith("Main Printer: ")) << monitor.warnings()[0].text.toStdString();
    EXPECT_TRUE(monitor.warnings()[0].text.endsWith(QStringLiteral(" \u2014 prints won't come out.")));

    // The banner shows it as a blocked card.
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\nPrinterWarningBanner { }", 1200, 300));
    // The banner gets the local monitor in place of its own. It is declared before the view and so
    // outlives it.
    view.object->setProperty("monitor", QVariant::fromValue<QObject*>(&monitor));
    auto* root = qobject_cast<QQuickItem*>(view.object.get());
    ASSERT_TRUE(waitUntil([&] { return itemNamed(root, "blockedWarningCard") != nullptr; }));
    // In a view 1200 wide the card is 800, so it does not simply fill the banner.
    EXPECT_EQ(itemNamed(root, "blockedWarningCard")->width(), 800);
    EXPECT_EQ(itemNamed(root, "warningText")->property("text").toString(), monitor.warnings()[0].text);

    ASSERT_TRUE(cups("cupsenable"));
    awaitTask(monitor.refresh());
    EXPECT_TRUE(monitor.warnings().isEmpty());
}
