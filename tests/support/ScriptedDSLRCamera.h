#pragma once

#include "Booth/DSLRCameraControlling.h"

#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <utility>

#include <optional>

// A tethered camera that never talks to hardware: readiness and live-view
// frames are set by the test (or a fixture), and every call is written down
// in order ("startBrowsing", "setISOSpeed 0x58", "startLiveView",
// "stopLiveView clear", …). Live view behaves as the contract says: starting
// it marks it active, stopping it ends it and, when asked, clears the frame.
class ScriptedDSLRCamera : public DSLRCameraControlling {
public:
    bool ready = false;
    QStringList calls;
    // Pictures a ready camera hands out, one per shot, on a later turn.
    QList<QImage> photosToDeliver;
    // Movies: a ready camera that is not recording starts one, says so on a
    // later turn, and once stopped hands over `movieToDeliver` on a later
    // turn (nothing when absent); with `movieNeverArrives` it stays silent.
    std::optional<QUrl> movieToDeliver;
    bool movieNeverArrives = false;
    int rotation = 0;

    std::optional<QString> connectedCameraName() const override { return std::nullopt; }
    bool isReadyForCapture() const override { return ready; }
    std::optional<QString> lastError() const override { return std::nullopt; }
    std::optional<QImage> liveViewFrame() const override { return m_frame; }
    bool isLiveViewActive() const override { return m_liveViewActive; }
    bool isRecordingMovie() const override { return m_recordingMovie; }
    int rotationDegrees() const override { return rotation; }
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
    void startRecording(std::function<void()> didStartRecording, MovieCompletion completion) override {
        calls << QStringLiteral("startRecording");
        if (!ready || m_recordingMovie) {
            if (completion) completion(std::nullopt);
            return;
        }
        m_recordingMovie = true;
        Q_EMIT isRecordingMovieChanged();
        m_movieCompletion = std::move(completion);
        QTimer::singleShot(0, this, [this, didStartRecording] {
            calls << QStringLiteral("didStartRecording");
            if (didStartRecording) didStartRecording();
        });
    }
    void stopRecording() override {
        calls << QStringLiteral("stopRecording");
        if (!m_recordingMovie) return;
        m_recordingMovie = false;
        Q_EMIT isRecordingMovieChanged();
        MovieCompletion completion = std::exchange(m_movieCompletion, {});
        if (movieNeverArrives || !completion) return;
        QTimer::singleShot(0, this, [completion, movie = movieToDeliver] { completion(movie); });
    }
    void startLiveView() override {
        calls << QStringLiteral("startLiveView");
        if (m_liveViewActive) return;
        m_liveViewActive = true;
        Q_EMIT isLiveViewActiveChanged();
    }
    void stopLiveView(bool clearFrame) override {
        calls << (clearFrame ? QStringLiteral("stopLiveView clear") : QStringLiteral("stopLiveView keep"));
        if (m_liveViewActive) {
            m_liveViewActive = false;
            Q_EMIT isLiveViewActiveChanged();
        }
        if (clearFrame && m_frame) {
            m_frame.reset();
            Q_EMIT liveViewFrameChanged();
        }
    }
    void refreshCameraSettings() override {}
    void setAperture(quint16 code) override { record("setAperture", code); }
    void setShutterSpeed(quint16 code) override { record("setShutterSpeed", code); }
    void setISOSpeed(quint16 code) override { record("setISOSpeed", code); }
    void setWhiteBalance(quint8 code) override { record("setWhiteBalance", code); }

    // The camera connects or goes away (the change is announced).
    void setReady(bool isReady) {
        if (ready == isReady) return;
        ready = isReady;
        Q_EMIT isReadyForCaptureChanged();
    }
    // A new live-view frame is published (absent: none).
    void publishFrame(std::optional<QImage> frame) {
        m_frame = std::move(frame);
        Q_EMIT liveViewFrameChanged();
    }

    // The exposure calls only.
    QStringList settingCalls() const {
        QStringList out;
        for (const QString& call : calls)
            if (call.startsWith(QLatin1String("set"))) out << call;
        return out;
    }
    // The live-view calls only.
    QStringList liveViewCalls() const {
        QStringList out;
        for (const QString& call : calls)
            if (call.contains(QLatin1String("LiveView"))) out << call;
        return out;
    }

private:
    void record(const char* name, unsigned code) {
        calls << QStringLiteral("%1 0x%2").arg(QLatin1String(name)).arg(code, 0, 16);
    }

    std::optional<QImage> m_frame;
    bool m_liveViewActive = false;
    bool m_recordingMovie = false;
    MovieCompletion m_movieCompletion;
};
