/*
 * Drives the Wi-Fi join service with a monitor whose reports the test chooses, then briefly checks
 * the real path monitor and the location provider. A pushed path is emitted on the monitor's own
 * thread and reaches the service as a changed connection state, which the test awaits through a
 * signal spy. Reports count only after start().
 */
#include "Platform/FleetLocationProvider.h"
#include "Platform/NetworkPathMonitor.h"
#include "Platform/WiFiJoinService.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// A path monitor driven by the test, running on the service's monitor thread.
class ScriptedMonitor : public NetworkPathMonitor {
public:
    // Written on the monitor's thread and read by the test's, hence atomic.
    std::atomic<int> starts{0};
    std::atomic<QThread*> startedOn{nullptr};

    void start() override {
        ++starts;
        startedOn = QThread::currentThread();
    }
    void push(NetworkPath path) {
        // Called from the test's thread, this queues the emit onto the thread the monitor lives
        // on; the path is captured by value because push() may return first.
        QMetaObject::invokeMethod(this, [this, path] { emit pathUpdated(path); });
    }
};

}  // namespace

TEST(WiFiJoinService, PublishesWifiOnlyForASatisfiedWirelessPath) {
    auto* monitor = new ScriptedMonitor;
    WiFiJoinService service(monitor);
    EXPECT_FALSE(service.isConnected());

    service.start();
    service.start();
    QTRY_COMPARE(monitor->starts.load(), 1);
    EXPECT_NE(monitor->startedOn.load(), QThread::currentThread());

    QSignalSpy spy(&service, &WiFiJoinService::isConnectedChanged);
    monitor->push({true, true});
    QTRY_COMPARE(spy.count(), 1);
    EXPECT_TRUE(service.isConnected());

    monitor->push({true, false});   // Ethernet only
    QTRY_COMPARE(spy.count(), 2);
    EXPECT_FALSE(service.isConnected());

    monitor->push({true, true});
    monitor->push({false, true});   // Wi-Fi interface but no usable path; the last wins
    // Two more changes, not none: each report is published in turn, on and then off.
    QTRY_COMPARE(spy.count(), 4);
    EXPECT_FALSE(service.isConnected());
}

TEST(WiFiJoinService, NothingChangesBeforeStart) {
    auto* monitor = new ScriptedMonitor;
    WiFiJoinService service(monitor);
    emit monitor->pathUpdated({true, true});
    QCoreApplication::processEvents();
    EXPECT_FALSE(service.isConnected());
    EXPECT_EQ(monitor->starts.load(), 0);
}

TEST(WiFiJoinService, RealMonitorReportsThePathOnce) {
    NetworkPathMonitor monitor;
    QSignalSpy spy(&monitor, &NetworkPathMonitor::pathUpdated);
    monitor.start();
    monitor.start();
    // No event loop has run: the report comes from within start(), and the second start() adds
    // none.
    EXPECT_EQ(spy.count(), 1);
    // This sandbox has no wireless interface.
    EXPECT_FALSE(spy.at(0).at(0).value<NetworkPath>().usesWifi);
}

TEST(FleetLocationProvider, NeverHasACoordinate) {
    EXPECT_FALSE(FleetLocationProvider::shared().currentCoordinate().has_value());
    EXPECT_FALSE(FleetLocationProvider::shared().currentCoordinate().has_value());
}
