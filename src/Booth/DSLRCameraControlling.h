#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <functional>
#include <optional>

// The contract of a tethered-DSLR back end: the state the booth session and
// the screens watch, and the operations that bring a camera up, show its
// live picture, take photos and movies and set its exposure.
//
// Threading: every operation is called on the GUI thread and returns without
// waiting for the camera; the work runs on the back end's own thread. Every
// property changes on the GUI thread only, and every callback is called
// there. A refused or ignored call changes nothing, `lastError` included.
//
// A session ends by `stopBrowsing()` or by the camera going away; then
// `isReadyForCapture`, `isRecordingMovie` and `isLiveViewActive` become false
// and `connectedCameraName` absent, while `lastError`, `liveViewFrame` and
// the four exposure codes keep their last values.
//
// The exposure codes are the camera vendor's own property codes, not
// f-numbers, seconds or ISO values.
class DSLRCameraControlling : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString connectedCameraName READ connectedCameraNameText NOTIFY connectedCameraNameChanged)
    Q_PROPERTY(bool isReadyForCapture READ isReadyForCapture NOTIFY isReadyForCaptureChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(QImage liveViewFrame READ liveViewFrameImage NOTIFY liveViewFrameChanged)
    Q_PROPERTY(bool isLiveViewActive READ isLiveViewActive NOTIFY isLiveViewActiveChanged)
    Q_PROPERTY(bool isRecordingMovie READ isRecordingMovie NOTIFY isRecordingMovieChanged)

public:
    using PhotoCompletion = std::function<void(std::optional<QImage>)>;
    using MovieCompletion = std::function<void(std::optional<QUrl>)>;

    using QObject::QObject;
    ~DSLRCameraControlling() override = default;

    // The camera's own description; absent without a session or description.
    virtual std::optional<QString> connectedCameraName() const = 0;
    // A session is open: photos and movies may be asked for.
    virtual bool isReadyForCapture() const = 0;
    // The last failure as a plain sentence; only clearLastError() clears it.
    virtual std::optional<QString> lastError() const = 0;
    // The newest live picture, already turned by the rotation setting.
    virtual std::optional<QImage> liveViewFrame() const = 0;
    virtual bool isLiveViewActive() const = 0;
    virtual bool isRecordingMovie() const = 0;
    virtual std::optional<quint16> currentAperture() const = 0;
    virtual std::optional<quint16> currentShutterSpeed() const = 0;
    virtual std::optional<quint16> currentISOSpeed() const = 0;
    virtual std::optional<quint8> currentWhiteBalance() const = 0;
    // The turn (0, 90, 180 or 270 degrees) the live view and the movies of
    // this camera are shown with.
    virtual int rotationDegrees() const { return 0; }

    // Brings the camera link up and opens a session with the first camera
    // found; a camera plugged in later is picked up without a new call.
    virtual void startBrowsing() = 0;
    // Closes the session and shuts the camera link down.
    virtual void stopBrowsing() = 0;
    virtual void clearLastError() = 0;

    // One photo. Refused without a session, while not ready or while
    // recording: the completion then runs with nothing before this returns.
    // Otherwise it runs later, once, with the photo or nothing.
    virtual void capturePhoto(PhotoCompletion completion) = 0;
    // Starts a movie; refused as a photo is (the completion runs with nothing
    // at once and `didStartRecording` never). `didStartRecording` runs once
    // the start sequence is sent; the completion once, with the movie file.
    virtual void startRecording(std::function<void()> didStartRecording, MovieCompletion completion) = 0;
    virtual void stopRecording() = 0;

    virtual void startLiveView() = 0;
    virtual void stopLiveView(bool clearFrame) = 0;

    // Reads the four exposure codes in the background and publishes each one
    // that could be read.
    virtual void refreshCameraSettings() = 0;
    // Ignored without a session; otherwise the property shows the code at
    // once and the camera is told in the background.
    virtual void setAperture(quint16 code) = 0;
    virtual void setShutterSpeed(quint16 code) = 0;
    virtual void setISOSpeed(quint16 code) = 0;
    virtual void setWhiteBalance(quint8 code) = 0;

Q_SIGNALS:
    void connectedCameraNameChanged();
    void isReadyForCaptureChanged();
    void lastErrorChanged();
    void liveViewFrameChanged();
    void isLiveViewActiveChanged();
    void isRecordingMovieChanged();
    void currentApertureChanged();
    void currentShutterSpeedChanged();
    void currentISOSpeedChanged();
    void currentWhiteBalanceChanged();

private:
    // The optional fields as QML reads them: absent is the empty text or image.
    QString connectedCameraNameText() const { return connectedCameraName().value_or(QString()); }
    QString lastErrorText() const { return lastError().value_or(QString()); }
    QImage liveViewFrameImage() const { return liveViewFrame().value_or(QImage()); }
};
