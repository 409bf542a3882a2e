#include "EDSDKCameraController.h"

#include <QCoreApplication>

EDSDKCameraController& EDSDKCameraController::shared() {
    static EDSDKCameraController* instance = new EDSDKCameraController(QCoreApplication::instance());
    return *instance;
}

void EDSDKCameraController::startBrowsing() {
    ++m_startCalls;
    m_browsing = true;
}

void EDSDKCameraController::stopBrowsing() { m_browsing = false; }

void EDSDKCameraController::clearLastError() {
    if (!m_lastError) return;
    m_lastError.reset();
    Q_EMIT lastErrorChanged();
}

// No session is ever open, so both are refused before returning.
void EDSDKCameraController::capturePhoto(PhotoCompletion completion) {
    if (completion) completion(std::nullopt);
}

void EDSDKCameraController::startRecording(std::function<void()>, MovieCompletion completion) {
    if (completion) completion(std::nullopt);
}
