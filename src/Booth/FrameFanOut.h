#pragma once

#include "Platform/CameraFrame.h"

// The one receiver of the webcam's video-data output: hands every frame to the
// hand-wave detector first, then to the live-frame source, on the delivery
// thread. A consumer that is absent is skipped.
class FrameFanOut : public VideoDataOutputDelegate {
public:
    FrameFanOut(VideoDataOutputDelegate* detector, VideoDataOutputDelegate* live)
        : m_detector(detector), m_live(live) {}

    void captureOutput(const CameraFrame& frame) override {
        if (m_detector) m_detector->captureOutput(frame);
        if (m_live) m_live->captureOutput(frame);
    }
    bool wantsFrames() const override {
        return (m_detector && m_detector->wantsFrames()) || (m_live && m_live->wantsFrames());
    }

    VideoDataOutputDelegate* detector() const { return m_detector; }
    VideoDataOutputDelegate* live() const { return m_live; }

private:
    VideoDataOutputDelegate* const m_detector;
    VideoDataOutputDelegate* const m_live;
};
