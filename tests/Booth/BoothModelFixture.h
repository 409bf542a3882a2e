#pragma once

// What the session-model tests share: a scripted DSLR back end, a settable
// clock, a webcam controller on the demo camera, and reach into the model's
// private state for the few fields that later steps of a session write.

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Core/DebugLog.h"
#include "Model/BoothSettings.h"
#include "Platform/CameraDeviceMonitor.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QFile>
#include <QStringList>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// A tethered camera that never talks to hardware: readiness is set by the
// test, and every call is written down in order ("startBrowsing",
// "setISOSpeed 0x58", …).
class ScriptedDSLRCamera : public DSLRCameraControlling {
public:
    bool ready = false;
    QStringList calls;
    // Pictures a ready camera hands out, one per shot, on a later turn.
    QList<QImage> photosToDeliver;

    std::optional<QString> connectedCameraName() const override { return std::nullopt; }
    bool isReadyForCapture() const override { return ready; }
    std::optional<QString> lastError() const override { return std::nullopt; }
    std::optional<QImage> liveViewFrame() const override { return std::nullopt; }
    bool isLiveViewActive() const override { return false; }
    bool isRecordingMovie() const override { return false; }
    std::optional<quint16> currentAperture() const override { return std::nullopt; }
    std::optional<quint16> currentShutterSpeed() const override { return std::nullopt; }
    std::optional<quint16> currentISOSpeed() const override { return std::nullopt; }
    std::optional<quint8> currentWhiteBalance() const override { return std::nullopt; }

    void startBrowsing() override { calls << QStringLiteral("startBrowsing"); }
    void stopBrowsing() override { calls << QStringLiteral("stopBrowsing"); }
    void clearLastError() override {}
    void capturePhoto(PhotoCompletion completion) override {
        calls << QStringLiteral("capturePhoto");
        if (!completion) return;
        if (!ready || photosToDeliver.isEmpty()) {
            completion(std::nullopt);
            return;
        }
        QTimer::singleShot(0, [completion, photo = photosToDeliver.takeFirst()] { completion(photo); });
    }
    void startRecording(std::function<void()>, MovieCompletion completion) override {
        if (completion) completion(std::nullopt);
    }
    void stopRecording() override {}
    void startLiveView() override {}
    void stopLiveView(bool) override {}
    void refreshCameraSettings() override {}
    void setAperture(quint16 code) override { record("setAperture", code); }
    void setShutterSpeed(quint16 code) override { record("setShutterSpeed", code); }
    void setISOSpeed(quint16 code) override { record("setISOSpeed", code); }
    void setWhiteBalance(quint8 code) override { record("setWhiteBalance", code); }

    // The exposure calls only.
    QStringList settingCalls() const {
        QStringList out;
        for (const QString& call : calls)
            if (call.startsWith(QLatin1String("set"))) out << call;
        return out;
    }

private:
    void record(const char* name, unsigned code) {
        calls << QStringLiteral("%1 0x%2").arg(QLatin1String(name)).arg(code, 0, 16);
    }
};

// The model's fields that only later steps of a session write, and its
// private timers' work, reached the way those steps would.
struct BoothViewModelTestAccess {
    static void setCapturedShots(BoothViewModel& model, QList<QImage> shots) { model.m_capturedShots = std::move(shots); }
    static void setOriginalVideoURL(BoothViewModel& model, QUrl url) { model.m_originalVideoURL = std::move(url); }
    static void setAiGeneratedImage(BoothViewModel& model, QImage image) { model.m_aiGeneratedImage = std::move(image); }
    static void setCapturedIsBoomerang(BoothViewModel& model, bool on) { model.m_capturedIsBoomerang = on; }
    static void setChosenBackgroundImage(BoothViewModel& model, QImage image) {
        model.m_chosenBackgroundImage = std::move(image);
    }
    static void setPendingSkipBackgroundPicker(BoothViewModel& model, bool on) {
        model.m_pendingSkipBackgroundPicker = on;
    }
    static void beginProcessingIndicator(BoothViewModel& model) { model.beginProcessingIndicator(); }
    static void clearProcessingToken(BoothViewModel& model) { model.m_processingToken.reset(); }
    static QTimer* countdownTimer(BoothViewModel& model) { return model.m_countdownTimer; }
};

// Runs what a timer would run when it fires, without waiting for it.
inline void fireTimer(const QTimer* timer) {
    ASSERT_NE(timer, nullptr);
    QMetaObject::invokeMethod(const_cast<QTimer*>(timer), "timeout", Qt::DirectConnection);
}

// Lines of the debug log that start (after the time stamp) with `prefix`.
inline QStringList boothDebugLines(const QString& prefix) {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    QStringList found;
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(QStringLiteral(": ") + prefix);
        if (at >= 0) found << line.mid(at + 2);
    }
    return found;
}

// Settings, a webcam controller on the demo camera (not started), a scripted
// DSLR and a clock the test moves; models are made on demand.
class BoothModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::takeWarnings();
        settings = std::make_unique<BoothSettings>();
        const CameraDevice demo = CameraDeviceMonitor::demoVideoDevice(QSize(320, 240), 30, QStringLiteral("smpte"));
        camera = std::make_unique<CameraController>(
            std::make_shared<FixedCameraDeviceMonitor>(QList<CameraDevice>{demo}));
        clockNow = QDateTime(QDate(2026, 6, 13), QTime(12, 0), Qt::UTC);
        logStart = boothDebugLines(QString()).size();
    }
    void TearDown() override {
        model.reset();
        camera.reset();
        settings.reset();
    }

    BoothViewModel& makeModel() {
        model.reset();
        model = std::make_unique<BoothViewModel>(
            settings.get(), camera.get(),
            BoothViewModel::Options{.dslr = &dslr, .clock = [this] { return clockNow; }, .client = nullptr});
        return *model;
    }

    // Log lines with `prefix` written since the test began.
    QStringList newLogLines(const QString& prefix) const {
        const QStringList all = boothDebugLines(QString());
        QStringList out;
        for (qsizetype i = logStart; i < all.size(); ++i)
            if (all.at(i).startsWith(prefix)) out << all.at(i);
        return out;
    }

    // Lets queued work (the forwarded schedule run, the DSLR's start) happen.
    static void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<BoothSettings> settings;
    std::unique_ptr<CameraController> camera;
    ScriptedDSLRCamera dslr;
    QDateTime clockNow;
    std::unique_ptr<BoothViewModel> model;
    qsizetype logStart = 0;
};
