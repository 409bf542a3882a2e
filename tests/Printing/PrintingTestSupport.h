#pragma once

// Shared by the Printing tests: the debug log's text and the lab fixture.

#include "Core/DebugLog.h"
#include "Core/UserDefaults.h"
#include "Platform/SystemPrinters.h"
#include "PrinterLab.h"

#include <QFile>
#include <gtest/gtest.h>

// The debug log's text written since the running test began: the tests of
// a suite share one process, and with it one log (PrintingDebugLog.cpp).
QString printingDebugLog();

// Tests against the process's printer lab, with the "cupsServer" default
// pointed at its cupsd. `needsBonjour` tests skip where the lab has none.
class PrinterLabTest : public ::testing::Test {
protected:
    void startLab(bool needsBonjour) {
        PrinterLab& lab = PrinterLab::shared();
        ASSERT_TRUE(lab.isRunning()) << lab.failure().toStdString();
        if (needsBonjour && !lab.hasBonjour()) GTEST_SKIP() << lab.bonjourUnavailable().toStdString();
        UserDefaults::standard().setValue(QLatin1String(SystemPrinters::cupsServerKey), lab.cupsServer());
    }
    void SetUp() override { startLab(false); }
    void TearDown() override { UserDefaults::standard().remove(QLatin1String(SystemPrinters::cupsServerKey)); }

    PrinterLab& lab() { return PrinterLab::shared(); }
};

class BonjourLabTest : public PrinterLabTest {
protected:
    void SetUp() override { startLab(true); }
};
