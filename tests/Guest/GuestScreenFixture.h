#pragma once

// What the guest screen tests share: live settings, a webcam controller on
// the demo camera (not started) and a session controller in the stage a
// screen is shown for, and the debug log lines written since the test began.

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "BoothViewModelTestAccess.h"
#include "DebugLogLines.h"
#include "Model/BoothSettings.h"
#include "Platform/CameraDeviceMonitor.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

class GuestScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::takeWarnings();
        settings = std::make_unique<BoothSettings>();
        camera = std::make_unique<CameraController>(std::make_shared<FixedCameraDeviceMonitor>(
            QList<CameraDevice>{CameraDeviceMonitor::demoVideoDevice(QSize(320, 240))}));
        viewModel = std::make_unique<BoothViewModel>(settings.get(), camera.get());
        logStart = boothDebugLines(QString()).size();
    }
    void TearDown() override {
        viewModel.reset();
        camera.reset();
        settings.reset();
    }

    void enterStage(BoothStage stage, CaptureMode mode = CaptureMode::photo) {
        BoothViewModelTestAccess::setActiveCaptureMode(*viewModel, mode);
        viewModel->setStage(stage);
    }

    // Log lines with `prefix` written since the test began.
    QStringList newLogLines(const QString& prefix) const {
        const QStringList all = boothDebugLines(QString());
        QStringList out;
        for (qsizetype i = logStart; i < all.size(); ++i)
            if (all.at(i).startsWith(prefix)) out << all.at(i);
        return out;
    }

    // Runs what a timer would run when it fires, without waiting for it.
    static void fire(const QTimer* timer) {
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(timer->isActive());
        QMetaObject::invokeMethod(const_cast<QTimer*>(timer), "timeout", Qt::DirectConnection);
    }

    std::unique_ptr<BoothSettings> settings;
    std::unique_ptr<CameraController> camera;
    std::unique_ptr<BoothViewModel> viewModel;
    qsizetype logStart = 0;
};
