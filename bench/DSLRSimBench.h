#pragma once

// What the DSLR benchmarks share: the controller of the application (the
// libgphoto2 stand-in, live frames enhanced) on a running camera simulator,
// the main thread's CPU clock, an event loop run for a while, and the
// longest stall of the main thread.

#include "Booth/EDSDKCameraController.h"
#include "Core/UserDefaults.h"
#include "Media/LiveFrameEnhancer.h"
#include "GPhotoSimCamera.h"
#include "Platform/VendorSdkGPhoto.h"
#include "PtpCameraSimProcess.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <functional>
#include <memory>

namespace DSLRSimBench {

inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop (sleeping while idle) for `ms`, or until `until` holds.
inline void spin(int ms, const std::function<bool()>& until = {}) {
    if (until && until()) return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QTimer check;
    if (until) {
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (until()) loop.quit();
        });
        check.start(2);
    }
    loop.exec();
}

// The longest time between two turns of the main thread's event loop while
// it lives: a 1 ms precise timer notes each gap.
class MainThreadStallMeter {
public:
    MainThreadStallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            if (m_last >= 0) m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start() {
        m_longest = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start(1);
    }
    double stop() {
        m_timer.stop();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = -1;
    double m_longest = 0;
};

// Whether the simulator runs and libgphoto2 opened it (`camera` may be
// null); when not, the benchmark is skipped with the reason.
inline bool simulatorReady(benchmark::State& state, const PtpCameraSimProcess& sim,
                           const GPhotoSimCamera* camera = nullptr) {
    if (!sim.isRunning()) {
        state.SkipWithError("the camera simulator did not start");
        return false;
    }
    if (camera && camera->initResult() != GP_OK) {
        state.SkipWithError("libgphoto2 could not open the simulator");
        return false;
    }
    return true;
}

// The application's controller on a simulator, with a session open.
struct ControllerOnSim {
    explicit ControllerOnSim(const PtpCameraSimProcess& sim) {
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.ini")));
        EDSDKCameraController::Options options;
        options.sdk = std::make_unique<VendorSdkGPhoto>(QStringList{sim.hostAndPort()});
        options.defaults = defaults.get();
        options.enhance = &LiveFrameEnhancer::enhance;
        options.logFrameSize = &LiveFrameEnhancer::logSizeIfChanged;
        controller = std::make_unique<EDSDKCameraController>(std::move(options));
        controller->startBrowsing();
        spin(20000, [this] { return controller->isReadyForCapture(); });
    }
    ~ControllerOnSim() {
        controller->stopBrowsing();
        spin(15000, [this] { return !controller->isSDKInitialized() && controller->pendingEDSDKWork() == 0; });
    }
    bool isReady() const { return controller->isReadyForCapture(); }

    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<EDSDKCameraController> controller;
};

}  // namespace DSLRSimBench
