// The printer picker's model over real discovery: the lab's Avahi daemon and
// its printer, and the same discovery with no queues installed for the empty
// menu.

#include "Printing/AirPrintDiscovery.h"
#include "Settings/PrinterPickerButtonModel.h"
#include "Printing/PrinterStore.h"

#include "PrintingTestSupport.h"
#include "WaitUntil.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Drives the printer picker's model from refresh() through the scan to a stored pick. Each model
// reads a PrinterStore and an AirPrintDiscovery that it is given; refresh() starts a scan,
// waitUntil lets the results arrive, and pick() writes the queue name and its matching service
// name to the store. Models on the same store share what is stored for a role, so a pick in one
// shows in another of that role. The first test supplies an empty queue list, the second uses the
// lab's printers.
TEST_F(BonjourLabTest, APickerWithNoPrinterAndNoneFoundReadsChooseAndNoPrintersFound) {
    PrinterStore store;
    AirPrintDiscovery discovery(AirPrintDiscoveryTiming{.scanWindow = 300ms}, [] { return QStringList(); });
    PrinterPickerButtonModel picker(&store, &discovery);
    EXPECT_EQ(picker.menuLabel(), QStringLiteral("Choose"));
    EXPECT_EQ(picker.printerName(), QStringLiteral("No printer selected"));
    EXPECT_FALSE(picker.hasPrinter());

    // The spy is attached after the idle labels are read, so it counts only what refresh() causes.
    QSignalSpy changes(&picker, &PrinterPickerButtonModel::changed);
    picker.refresh();
    EXPECT_GE(changes.count(), 1);
    // Scanning is already on when refresh() returns, so the busy labels can be read without
    // waiting.
    EXPECT_TRUE(picker.isScanning());
    EXPECT_EQ(picker.refreshLabel(), QStringLiteral("Refreshing…"));
    EXPECT_EQ(picker.emptyLabel(), QStringLiteral("Searching…"));
    ASSERT_TRUE(waitUntil([&] { return !picker.isScanning(); }, 5000));
    EXPECT_TRUE(picker.printers().isEmpty());
    EXPECT_EQ(picker.refreshLabel(), QStringLiteral("Refresh"));
    EXPECT_EQ(picker.emptyLabel(), QStringLiteral("No printers found"));
    // An empty name is no pick.
    picker.pick(QString());
    EXPECT_FALSE(picker.hasPrinter());
}

TEST_F(BonjourLabTest, APickStoresTheQueueWithTheServiceDiscoveryMatchesOrNone) {
    PrinterStore store;
    AirPrintDiscovery discovery(AirPrintDiscoveryTiming{.scanWindow = 1500ms});
    // The first two models keep the default role, main; only the third is moved to secondary.
    PrinterPickerButtonModel main(&store, &discovery);
    PrinterPickerButtonModel sameRole(&store, &discovery);
    PrinterPickerButtonModel secondary(&store, &discovery);
    secondary.setRoleName(QStringLiteral("secondary"));
    EXPECT_EQ(secondary.roleName(), QStringLiteral("secondary"));

    main.refresh();
    ASSERT_TRUE(waitUntil([&] { return main.printers().contains(PrinterLab::everywhereQueue()); }));
    // While the scan runs the printers found stay choosable.
    if (main.isScanning()) {
        // The scan may already have ended when the queue shows up, so the busy label is checked
        // only if it still runs.
        EXPECT_EQ(main.refreshLabel(), QStringLiteral("Refreshing…"));
    }

    // The queue list can fill before the printer's service is heard, so the service needs a wait
    // of its own.
    ASSERT_TRUE(waitUntil([&] { return discovery.liveServiceNames().contains(PrinterLab::printerServiceName()); }));
    // The match is read just before the pick. It may be empty, and then the pick has to store no
    // service name.
    const std::optional<QString> matched = discovery.liveServiceName(PrinterLab::everywhereQueue());
    main.pick(PrinterLab::everywhereQueue());
    EXPECT_EQ(store.printerName(PrinterRole::main), std::optional<QString>(PrinterLab::everywhereQueue()));
    EXPECT_EQ(store.airPrintServiceName(PrinterRole::main), matched);
    EXPECT_EQ(main.menuLabel(), QStringLiteral("Change"));
    EXPECT_EQ(main.printerName(), PrinterLab::everywhereQueue());
    EXPECT_TRUE(main.hasPrinter());
    EXPECT_EQ(sameRole.printerName(), PrinterLab::everywhereQueue()) << "the same role shows the same choice";
    EXPECT_FALSE(secondary.hasPrinter()) << "another role is untouched";

    // The USB queue has no live service: its pick clears the service name stored before.
    store.save(PrinterLab::everywhereQueue(), QStringLiteral("Old Service"), PrinterRole::main);
    // The last check proves something only if this queue has no live service, so the test stops
    // here if it has one.
    ASSERT_EQ(discovery.liveServiceName(PrinterLab::ppdQueue()), std::nullopt);
    main.pick(PrinterLab::ppdQueue());
    EXPECT_EQ(store.printerName(PrinterRole::main), std::optional<QString>(PrinterLab::ppdQueue()));
    EXPECT_EQ(store.airPrintServiceName(PrinterRole::main), std::nullopt);
}
