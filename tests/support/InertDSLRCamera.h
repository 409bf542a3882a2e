#pragma once

#include "Booth/DSLRCameraControlling.h"

// A tethered camera that does nothing: no name, no frames, no settings; a
// photo or movie asked of it completes with nothing at once. Ready for
// capture or not as made; a test or benchmark overrides what it drives.
class InertDSLRCamera : public DSLRCameraControlling {
public:
    explicit InertDSLRCamera(bool readyForCapture) : m_ready(readyForCapture) {}

    std::optional<QString> connectedCameraName() const override { return std::nullopt; }
    bool isReadyForCapture() const override { return m_ready; }
    std::optional<QString> lastError() const override { return std::nullopt; }
    std::optional<QImage> liveViewFrame() const override { return std::nullopt; }
    bool isLiveViewActive() const override { return false; }
    bool isRecordingMovie() const override { return false; }
    std::optional<quint16> currentAperture() const override { return std::nullopt; }
    std::optional<quint16> currentShutterSpeed() const override { return std::nullopt; }
    std::optional<quint16> currentISOSpeed() const override { return std::nullopt; }
    std::optional<quint8> currentWhiteBalance() const override { return std::nullopt; }
    void startBrowsing() override {}
    void stopBrowsing() override {}
    void clearLastError() override {}
    void capturePhoto(PhotoCompletion completion) override {
        if (completion) completion(std::nullopt);
    }
    void startRecording(std::function<void()>, MovieCompletion completion) override {
        if (completion) completion(std::nullopt);
    }
    void stopRecording() override {}
    void startLiveView() override {}
    void stopLiveView(bool) override {}
    void refreshCameraSettings() override {}
    void setAperture(quint16) override {}
    void setShutterSpeed(quint16) override {}
    void setISOSpeed(quint16) override {}
    void setWhiteBalance(quint8) override {}

private:
    bool m_ready;
};
