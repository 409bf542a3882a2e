#pragma once

// What the DSLR controller's tests share: a clock the test moves instead of
// real waits, a controller on the scripted SDK with its own defaults file,
// and JPEG bytes to hand out as frames and stills.

#include "Booth/EDSDKCameraController.h"
#include "Core/DebugLog.h"
#include "Core/TaskCancellation.h"
#include "Core/UserDefaults.h"
#include "ScriptedVendorSdk.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <map>

using namespace std::chrono_literals;

// Every wait of the controller, on a clock that moves only when the test
// says: `runFor` lets all work that is ready run, then jumps to the next
// wake-up, again and again, until the time given has passed. A cancelled
// wait wakes on the next turn.
class VirtualSleepClock {
public:
    EDSDKCameraController::Sleeper sleeper() {
        return [this](std::chrono::milliseconds duration, std::shared_ptr<TaskCancellation> cancel) {
            return sleep(duration, std::move(cancel));
        };
    }

    std::chrono::milliseconds now() const { return m_now; }
    // Every wait asked for, in order.
    QList<std::chrono::milliseconds> waits() const { return m_waits; }
    void clearWaits() { m_waits.clear(); }
    int pendingWaits() const { return int(m_sleepers.size()); }

    // Lets the controller's work run until nothing is in flight: answers of
    // the SDK thread, queued calls, background decoding.
    void settle(const EDSDKCameraController& controller) {
        int quiet = 0;
        for (int round = 0; round < 20000 && quiet < 3; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const bool busy = controller.pendingEDSDKWork() > 0 || QThreadPool::globalInstance()->activeThreadCount() > 0;
            if (busy) {
                quiet = 0;
                QThread::usleep(200);
            } else {
                ++quiet;
            }
        }
    }

    // Runs for `duration` of clock time; stops early once `done` holds.
    bool runFor(const EDSDKCameraController& controller, std::chrono::milliseconds duration,
                const std::function<bool()>& done = {}) {
        const std::chrono::milliseconds end = m_now + duration;
        settle(controller);
        while (!(done && done())) {
            if (m_sleepers.empty() || m_sleepers.begin()->first.first > end) {
                m_now = end;
                return done && done();
            }
            const auto first = m_sleepers.begin();
            m_now = first->first.first;
            const std::coroutine_handle<> waiting = first->second;
            m_sleepers.erase(first);
            waiting.resume();
            settle(controller);
        }
        return true;
    }

private:
    using Key = std::pair<std::chrono::milliseconds, quint64>;

    // Holds no owning members: gcc 12 may destroy an awaiter temporary's
    // members twice, so it is always a named object of the coroutine.
    struct Awaiter {
        VirtualSleepClock* clock;
        std::chrono::milliseconds deadline;
        TaskCancellation* cancel;
        bool await_ready() const noexcept { return cancel && cancel->isCancelled(); }
        void await_suspend(std::coroutine_handle<> waiting) {
            const Key key{deadline, clock->m_next++};
            clock->m_sleepers.emplace(key, waiting);
            if (!cancel) return;
            VirtualSleepClock* owner = clock;
            QObject::connect(cancel, &TaskCancellation::cancelled, cancel, [owner, key] {
                const auto it = owner->m_sleepers.find(key);
                if (it == owner->m_sleepers.end()) return;
                const std::coroutine_handle<> woken = it->second;
                owner->m_sleepers.erase(it);
                QTimer::singleShot(0, [woken] { woken.resume(); });
            });
        }
        void await_resume() const noexcept {}
    };

    QCoro::Task<void> sleep(std::chrono::milliseconds duration, std::shared_ptr<TaskCancellation> cancel) {
        m_waits.append(duration);
        Awaiter awaiter{this, m_now + duration, cancel.get()};
        co_await awaiter;
    }

    std::chrono::milliseconds m_now{0};
    quint64 m_next = 0;
    std::map<Key, std::coroutine_handle<>> m_sleepers;
    QList<std::chrono::milliseconds> m_waits;
};

// JPEG bytes of a plain picture.
inline QByteArray edsdkTestJpeg(int width, int height, QColor color = QColor(40, 120, 200)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    // A mark in the top-left corner shows which way the picture was turned.
    for (int y = 0; y < height / 4; ++y)
        for (int x = 0; x < width / 4; ++x) image.setPixel(x, y, qRgb(250, 20, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Log lines that start (after the time stamp) with `prefix`, written since `from`.
inline QStringList edsdkLogLines(const QString& prefix, qsizetype from = 0) {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    QStringList found;
    if (!file.open(QIODevice::ReadOnly)) return found;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = from; i < lines.size(); ++i) {
        const qsizetype at = lines.at(i).indexOf(QStringLiteral(": ") + prefix);
        if (at >= 0) found << lines.at(i).mid(at + 2);
    }
    return found;
}

inline qsizetype edsdkLogLength() {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')).size() - 1;
}

// Hands every call to a scripted SDK that the test keeps, so what the SDK
// saw can still be read after the controller (which owns this) is gone.
class ForwardingVendorSdk : public VendorSdk {
public:
    explicit ForwardingVendorSdk(ScriptedVendorSdk& to) : m_to(to) {}
    EdsError EdsInitializeSDK() override { return m_to.EdsInitializeSDK(); }
    EdsError EdsTerminateSDK() override { return m_to.EdsTerminateSDK(); }
    EdsError EdsSetCameraAddedHandler(EdsCameraAddedHandler h, void* c) override { return m_to.EdsSetCameraAddedHandler(h, c); }
    EdsError EdsGetCameraList(EdsCameraListRef* l) override { return m_to.EdsGetCameraList(l); }
    EdsError EdsGetChildCount(EdsBaseRef p, quint32* n) override { return m_to.EdsGetChildCount(p, n); }
    EdsError EdsGetChildAtIndex(EdsBaseRef p, qint32 i, EdsBaseRef* c) override { return m_to.EdsGetChildAtIndex(p, i, c); }
    quint32 EdsRelease(EdsBaseRef r) override { return m_to.EdsRelease(r); }
    EdsError EdsSetObjectEventHandler(EdsCameraRef c, EdsObjectEvent e, EdsObjectEventHandler h, void* x) override {
        return m_to.EdsSetObjectEventHandler(c, e, h, x);
    }
    EdsError EdsSetPropertyEventHandler(EdsCameraRef c, EdsPropertyEvent e, EdsPropertyEventHandler h, void* x) override {
        return m_to.EdsSetPropertyEventHandler(c, e, h, x);
    }
    EdsError EdsSetCameraStateEventHandler(EdsCameraRef c, EdsStateEvent e, EdsStateEventHandler h, void* x) override {
        return m_to.EdsSetCameraStateEventHandler(c, e, h, x);
    }
    EdsError EdsOpenSession(EdsCameraRef c) override { return m_to.EdsOpenSession(c); }
    EdsError EdsCloseSession(EdsCameraRef c) override { return m_to.EdsCloseSession(c); }
    EdsError EdsGetDeviceInfo(EdsCameraRef c, EdsDeviceInfo* i) override { return m_to.EdsGetDeviceInfo(c, i); }
    EdsError EdsGetPropertyData(EdsBaseRef r, EdsPropertyID p, qint32 a, quint32 s, void* d) override {
        return m_to.EdsGetPropertyData(r, p, a, s, d);
    }
    EdsError EdsSetPropertyData(EdsBaseRef r, EdsPropertyID p, qint32 a, quint32 s, const void* d) override {
        return m_to.EdsSetPropertyData(r, p, a, s, d);
    }
    EdsError EdsSetCapacity(EdsCameraRef c, EdsCapacity k) override { return m_to.EdsSetCapacity(c, k); }
    EdsError EdsSendCommand(EdsCameraRef c, EdsCameraCommand k, qint32 p) override { return m_to.EdsSendCommand(c, k, p); }
    EdsError EdsCreateMemoryStream(quint64 s, EdsStreamRef* r) override { return m_to.EdsCreateMemoryStream(s, r); }
    EdsError EdsCreateEvfImageRef(EdsStreamRef s, EdsEvfImageRef* i) override { return m_to.EdsCreateEvfImageRef(s, i); }
    EdsError EdsDownloadEvfImage(EdsCameraRef c, EdsEvfImageRef i) override { return m_to.EdsDownloadEvfImage(c, i); }
    EdsError EdsGetPointer(EdsStreamRef s, void** p) override { return m_to.EdsGetPointer(s, p); }
    EdsError EdsGetLength(EdsStreamRef s, quint64* l) override { return m_to.EdsGetLength(s, l); }
    EdsError EdsGetDirectoryItemInfo(EdsDirectoryItemRef i, EdsDirectoryItemInfo* o) override {
        return m_to.EdsGetDirectoryItemInfo(i, o);
    }
    EdsError EdsCreateFileStream(const char* p, quint32 d, quint32 a, EdsStreamRef* s) override {
        return m_to.EdsCreateFileStream(p, d, a, s);
    }
    EdsError EdsDownload(EdsDirectoryItemRef i, quint64 s, EdsStreamRef r) override { return m_to.EdsDownload(i, s, r); }
    EdsError EdsDownloadComplete(EdsDirectoryItemRef i) override { return m_to.EdsDownloadComplete(i); }
    EdsError EdsGetVolumeInfo(EdsVolumeRef v, EdsVolumeInfo* i) override { return m_to.EdsGetVolumeInfo(v, i); }

private:
    ScriptedVendorSdk& m_to;
};

// A controller on the scripted SDK, its clock and its own defaults file.
class EDSDKControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::takeWarnings();
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.ini")));
        logStart = edsdkLogLength();
    }
    void TearDown() override {
        controller.reset();
        scripted.reset();
        defaults.reset();
    }

    // Makes the controller (after `prepare` has set the scripted SDK up).
    EDSDKCameraController& make(EDSDKCameraController::Options extra = {}) {
        controller.reset();
        scripted = std::make_unique<ScriptedVendorSdk>();
        if (prepare) prepare(*scripted);
        sdk = scripted.get();
        extra.sdk = std::make_unique<ForwardingVendorSdk>(*scripted);
        extra.sleeper = clock.sleeper();
        extra.defaults = defaults.get();
        controller = std::make_unique<EDSDKCameraController>(std::move(extra));
        return *controller;
    }

    // Makes the controller and opens a session with the scripted camera.
    EDSDKCameraController& openSession(EDSDKCameraController::Options extra = {}) {
        EDSDKCameraController& c = make(std::move(extra));
        c.startBrowsing();
        clock.runFor(c, 1ms, [&c] { return c.isReadyForCapture(); });
        EXPECT_TRUE(c.isReadyForCapture());
        settle();
        sdk->clearCalls();
        return c;
    }

    void settle() { clock.settle(*controller); }
    void runFor(std::chrono::milliseconds duration, const std::function<bool()>& done = {}) {
        clock.runFor(*controller, duration, done);
    }
    QStringList newLogLines(const QString& prefix) const { return edsdkLogLines(prefix, logStart); }

    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    VirtualSleepClock clock;
    std::function<void(ScriptedVendorSdk&)> prepare;
    std::unique_ptr<ScriptedVendorSdk> scripted;  // outlives the controller
    ScriptedVendorSdk* sdk = nullptr;
    std::unique_ptr<EDSDKCameraController> controller;
    qsizetype logStart = 0;
};
