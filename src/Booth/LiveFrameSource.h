#pragma once

#include "Platform/CameraFrame.h"

#include <QImage>
#include <QObject>

#include <atomic>
#include <functional>
#include <limits>
#include <mutex>

// Turns webcam frames into small upright images for screens that draw the
// live picture inside other artwork: at most 15 a second, turned by `angle`,
// mirrored if asked, the longest side at most 540 pixels, delivered to the
// installed handler on the main thread. Without a handler nothing is done.
class LiveFrameSource : public QObject, public VideoDataOutputDelegate {
    Q_OBJECT
public:
    using Handler = std::function<void(const QImage& frame)>;
    // Seconds on a wall clock.
    using Clock = std::function<double()>;

    static constexpr double minimumInterval = 1.0 / 15.0;

    // Create on the main thread: deliveries are posted to it.
    explicit LiveFrameSource(QObject* parent = nullptr);
    // For tests: another turn, mirroring or clock.
    LiveFrameSource(double angle, bool mirrored, Clock clock, QObject* parent = nullptr);

    // Installs or (with an empty handler) removes the handler.
    void setHandler(Handler handler);

    // Called on the delivery thread for each frame.
    void captureOutput(const CameraFrame& frame) override;
    // Only while a handler is installed.
    bool wantsFrames() const override { return m_hasHandler; }

    double angle() const { return m_angle; }
    bool mirrored() const { return m_mirrored; }
    double maxSide() const { return m_maxSide; }

    // The delivered image for one frame: turned, mirrored, shrunk.
    static QImage render(const QImage& frame, double angle, bool mirrored, double maxSide);

private:
    std::mutex m_lock;  // guards m_handler
    Handler m_handler;
    std::atomic<bool> m_hasHandler = false;  // whether m_handler is set, read without the lock
    const double m_angle = 90;
    const bool m_mirrored = false;
    double m_lastDelivery = -std::numeric_limits<double>::infinity();  // delivery thread only
    const double m_maxSide = 540;
    Clock m_clock;
};
