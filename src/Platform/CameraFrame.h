#pragma once

#include <QImage>

// One video frame of a camera session. `image` is a 32-bit RGB image
// (QImage::Format_RGB32) that shares the camera's own buffer: reading it costs
// nothing, writing to it detaches a private copy. `timestampNs` is the frame's
// capture time on the session's clock.
struct CameraFrame {
    QImage image;
    qint64 timestampNs = 0;
};

// A receiver of the frames of a session's video-data output. Frames arrive on
// the output's delivery thread, one at a time.
class VideoDataOutputDelegate {
public:
    virtual ~VideoDataOutputDelegate() = default;
    virtual void captureOutput(const CameraFrame& frame) = 0;
    // Whether a frame would be used now. Asked on the camera's own streaming
    // thread for every frame before it is handed to the delivery thread; a
    // frame refused here is dropped without costing that thread a turn.
    virtual bool wantsFrames() const { return true; }
};
