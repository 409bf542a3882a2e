#pragma once

#include "Booth/HandPoseSource.h"
#include "Platform/CameraFrame.h"

#include <QList>

#include <functional>
#include <memory>

// Starts a hands-free countdown: while armed, every third frame is searched
// for a hand, the wrist's horizontal position is followed over the last 1.4 s,
// and a wave is reported when it swung back and forth at least three times
// over more than 12 % of the frame width. After a report it stays quiet for 3 s.
// Every frame and field is handled on the frame delivery thread.
class HandWaveDetector : public VideoDataOutputDelegate {
public:
    struct Sample {
        double time = 0;  // seconds
        double x = 0;     // fraction of the frame width
        bool operator==(const Sample&) const = default;
    };
    using Clock = std::function<double()>;

    static constexpr double windowDuration = 1.4;
    static constexpr double cooldown = 3.0;
    static constexpr int frameStride = 3;
    static constexpr float minimumConfidence = 0.3f;
    static constexpr double minimumRange = 0.12;
    static constexpr double minimumStep = 0.01;
    static constexpr int minimumSamples = 6;
    static constexpr int minimumReversals = 3;

    // `isArmed` is asked for every frame; `onWaveDetected` runs on the frame
    // thread and must not block. The hand-pose source and the clock (seconds
    // since 1 January 2001) may be replaced for tests.
    HandWaveDetector(std::function<bool()> isArmed, std::function<void()> onWaveDetected,
                     std::unique_ptr<HandPoseSource> handPoseRequest = std::make_unique<MotionHandPoseSource>(),
                     Clock clock = {});

    void captureOutput(const CameraFrame& frame) override;
    // Only while armed.
    bool wantsFrames() const override { return m_isArmed && m_isArmed(); }

    // Whether these samples, oldest first, show a wave.
    static bool isWaveMotion(const QList<Sample>& samples);

    const QList<Sample>& samples() const { return m_samples; }
    double lastTriggerTime() const { return m_lastTriggerTime; }
    int frameCounter() const { return m_frameCounter; }

    // Now, in seconds since 1 January 2001 UTC.
    static double absoluteTime();

private:
    std::function<bool()> m_isArmed;
    std::function<void()> m_onWaveDetected;
    std::unique_ptr<HandPoseSource> m_handPoseRequest;
    QList<Sample> m_samples;
    double m_lastTriggerTime = 0;
    int m_frameCounter = 0;
    Clock m_clock;
};
