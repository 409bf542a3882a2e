#pragma once

#include "Platform/CameraDevice.h"
#include "Platform/CameraFrame.h"

#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// A capture session on GStreamer: one video input (a webcam or the demo
// camera) and optionally one audio input, with three outputs: photos (the
// next full-resolution frame), movies (H.264 and AAC in a QuickTime ".mov")
// and a video-data output whose frames go to one delegate and are dropped
// when it is still busy with the previous one. Preview layers attach to it.
//
// Configuration, start, stop, photos, recording and mirroring are called from
// one thread at a time (the owner's session queue); they may block briefly
// while the pipeline changes state. Results and errors come back on GStreamer
// threads through the handlers given. Preview handlers may be added and
// removed from any thread.
class CameraSession : public QObject {
    Q_OBJECT
    QML_ANONYMOUS  // passed from a camera controller to a preview layer
public:
    enum class Output { photo, movie, videoData };

    // The photo, or an error text and a null image.
    using PhotoHandler = std::function<void(const QImage& photo, const QString& error)>;
    using RecordingStarted = std::function<void()>;
    // An empty error text means the file was written completely.
    using RecordingFinished = std::function<void(const QString& error)>;
    using RuntimeErrorHandler = std::function<void(const QString& description, int code)>;
    using PreviewHandler = std::function<void(const CameraFrame& frame)>;

    explicit CameraSession(QObject* parent = nullptr);
    ~CameraSession() override;

    // Changes between these two take effect together at the commit.
    void beginConfiguration();
    void commitConfiguration();

    // Whether a source for the device can be made and the session has no
    // input of its media type yet.
    bool canAddInput(const CameraDevice& device) const;
    bool addInput(const CameraDevice& device);
    void removeVideoInput();
    std::optional<CameraDevice> videoInput() const;
    std::optional<CameraDevice> audioInput() const;

    bool canAddOutput(Output output) const;
    void addOutput(Output output);
    bool containsOutput(Output output) const;
    // The inputs an output is connected to: the video input, and for movies
    // also the audio input.
    int connectionCount(Output output) const;
    bool hasVideoConnection(Output output) const;
    // The receiver of the video-data output's frames (not owned).
    void setVideoDataDelegate(VideoDataOutputDelegate* delegate);

    void startRunning();
    void stopRunning();
    // Started and not stopped by stopRunning() or a runtime error.
    bool isRunning() const;

    // Answers with the next frame; with an error when the session is not
    // running or fails before a frame arrives.
    void capturePhoto(PhotoHandler handler);
    void setMirrored(Output output, bool mirrored);
    bool isMirrored(Output output) const;

    // Starts writing `path`. `started` runs before the first frame is
    // written, `finished` once the file is complete or has failed. False when
    // the recording cannot even begin (nothing is called then).
    bool startRecording(const QString& path, RecordingStarted started, RecordingFinished finished);
    // Ends the current recording, if any; `finished` follows.
    void stopRecording();
    bool isRecording() const;

    void setRuntimeErrorHandler(RuntimeErrorHandler handler);

    // Every frame of the running session, at full size, on the camera's own
    // streaming thread (as are photo handlers): a handler returns quickly, or
    // the camera waits. Returns an id for removePreviewHandler(); once that
    // returns, the handler is no longer running and is never called again.
    int addPreviewHandler(PreviewHandler handler);
    void removePreviewHandler(int id);

    struct Impl;

private:
    std::shared_ptr<Impl> d;
};
