#pragma once

#include "Booth/DSLRCameraControlling.h"

// The tethered DSLR back end the application uses. For now it holds no
// camera: discovery is only recorded, every capture and recording is
// refused as "no session", and settings are ignored. The camera link itself
// arrives with the vendor SDK stand-in.
class EDSDKCameraController : public DSLRCameraControlling {
    Q_OBJECT
public:
    using DSLRCameraControlling::DSLRCameraControlling;

    static EDSDKCameraController& shared();

    std::optional<QString> connectedCameraName() const override { return std::nullopt; }
    bool isReadyForCapture() const override { return false; }
    std::optional<QString> lastError() const override { return m_lastError; }
    std::optional<QImage> liveViewFrame() const override { return std::nullopt; }
    bool isLiveViewActive() const override { return false; }
    bool isRecordingMovie() const override { return false; }
    std::optional<quint16> currentAperture() const override { return std::nullopt; }
    std::optional<quint16> currentShutterSpeed() const override { return std::nullopt; }
    std::optional<quint16> currentISOSpeed() const override { return std::nullopt; }
    std::optional<quint8> currentWhiteBalance() const override { return std::nullopt; }

    void startBrowsing() override;
    void stopBrowsing() override;
    void clearLastError() override;

    void capturePhoto(PhotoCompletion completion) override;
    void startRecording(std::function<void()> didStartRecording, MovieCompletion completion) override;
    void stopRecording() override {}
    void startLiveView() override {}
    void stopLiveView(bool) override {}
    void refreshCameraSettings() override {}
    void setAperture(quint16) override {}
    void setShutterSpeed(quint16) override {}
    void setISOSpeed(quint16) override {}
    void setWhiteBalance(quint8) override {}

    bool isBrowsing() const { return m_browsing; }
    int startBrowsingCalls() const { return m_startCalls; }

private:
    bool m_browsing = false;
    int m_startCalls = 0;
    std::optional<QString> m_lastError;
};
