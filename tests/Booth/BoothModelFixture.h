#pragma once

// What the session-model tests share: the scripted DSLR back end, a settable
// clock, a webcam controller on the demo camera, and reach into the model's
// private state for the few fields that later steps of a session write.

#include "Booth/BoothViewModel.h"
#include "BoothViewModelTestAccess.h"
#include "DebugLogLines.h"
#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Core/DebugLog.h"
#include "Model/BoothSettings.h"
#include "Platform/CameraDeviceMonitor.h"
#include "ScriptedDSLRCamera.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QFile>
#include <QStringList>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// Runs what a timer would run when it fires, without waiting for it.
inline void fireTimer(const QTimer* timer) {
    ASSERT_NE(timer, nullptr);
    QMetaObject::invokeMethod(const_cast<QTimer*>(timer), "timeout", Qt::DirectConnection);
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
