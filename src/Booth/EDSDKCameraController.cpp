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
