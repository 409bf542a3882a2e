#pragma once

// The PTP camera controller against the PTP camera simulator over PTP/IP:
// a controller with its own defaults file, a browser that only takes the
// simulator's address, frames published as decoded, and a virtual clock
// whose waits run faster than real time (transactions stay real).

#include "Booth/PTPCameraController.h"
#include "Core/TaskCancellation.h"
#include "Core/UserDefaults.h"
#include "DebugLogLines.h"
#include "Platform/PtpDevice.h"
#include "Platform/PtpDeviceBrowser.h"
#include "PtpCameraSimProcess.h"
#include "WaitUntil.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// Virtual time: a wait of d ends, in real time, after d / speed; the clock
// then reads at least the wait's end. Concurrent waits do not add up.
struct PTPVirtualClock {
    QElapsedTimer real;
    qint64 offset = 0;
    int speed = 20;

    PTPVirtualClock() { real.start(); }
    qint64 now() const { return real.elapsed() + offset; }
};

inline QCoro::Task<void> ptpVirtualSleep(std::shared_ptr<PTPVirtualClock> clock, std::chrono::milliseconds duration,
                                         std::shared_ptr<TaskCancellation> cancel) {
    const qint64 target = clock->now() + duration.count();
    const auto real = std::chrono::milliseconds(duration.count() > 0 ? std::max<qint64>(1, duration.count() / clock->speed) : 0);
    if (cancel) {
        co_await cancel->sleepFor(real);
        if (cancel->isCancelled()) co_return;
    } else {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(real);
        co_await timer;
    }
    if (clock->now() < target) clock->offset += target - clock->now();
}

class PTPControllerSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.ini")));
    }
    void TearDown() override {
        controller.reset();
        sim.reset();
    }

    bool startSim(const QString& profile = QStringLiteral("eos"), const QString& model = QString(),
                  const QByteArray& script = QByteArray()) {
        PtpCameraSimProcess::Options options;
        options.profile = profile;
        options.model = model;
        options.script = script;
        sim = std::make_unique<PtpCameraSimProcess>(options);
        return sim->isRunning();
    }

    quint16 simPort() const { return quint16(sim->hostAndPort().section(QLatin1Char(':'), -1).toUInt()); }

    PTPCameraController& make() {
        PTPCameraController::Options options;
        std::shared_ptr<PTPVirtualClock> c = clock;
        options.sleeper = [c](std::chrono::milliseconds d, std::shared_ptr<TaskCancellation> cancel) {
            return ptpVirtualSleep(c, d, std::move(cancel));
        };
        options.clock = [c] { return c->now(); };
        options.defaults = defaults.get();
        options.enhance = [](QImage frame) -> QCoro::Task<QImage> { co_return frame; };
        options.logFrameSize = [](const QImage&) {};
        options.makeBrowser = [] {
            auto browser = std::make_unique<PtpDeviceBrowser>();
            browser->setLooksAtUsb(false);
            return browser;
        };
        controller = std::make_unique<PTPCameraController>(std::move(options));
        return *controller;
    }

    // Browses, hands the simulator's address to the browser and waits until
    // the camera is ready for capture.
    bool connectCamera() {
        if (!controller) make();
        controller->startBrowsing();
        controller->browser()->addNetworkCamera(QStringLiteral("127.0.0.1"), simPort());
        return waitUntil([this] { return controller->isReadyForCapture(); }, 20000);
    }

    // Takes one photo and gives it (none on failure).
    std::optional<QImage> takePhoto(int limitMs = 60000) {
        bool called = false;
        std::optional<QImage> photo;
        controller->capturePhoto([&](std::optional<QImage> image) {
            called = true;
            photo = std::move(image);
        });
        EXPECT_TRUE(waitUntil([&] { return called; }, limitMs));
        return photo;
    }

    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::shared_ptr<PTPVirtualClock> clock = std::make_shared<PTPVirtualClock>();
    std::unique_ptr<PtpCameraSimProcess> sim;
    std::unique_ptr<PTPCameraController> controller;
};
