#include "Booth/LiveFrameSource.h"

#include <QDateTime>
#include <QTransform>

#include <cmath>

namespace {

double wallClock() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

}  // namespace

LiveFrameSource::LiveFrameSource(QObject* parent) : LiveFrameSource(90, false, {}, parent) {}

LiveFrameSource::LiveFrameSource(double angle, bool mirrored, Clock clock, QObject* parent)
    : QObject(parent), m_angle(angle), m_mirrored(mirrored), m_clock(clock ? std::move(clock) : Clock(wallClock)) {}

void LiveFrameSource::setHandler(Handler handler) {
    std::lock_guard lock(m_lock);
    m_handler = std::move(handler);
    m_hasHandler = bool(m_handler);
}

void LiveFrameSource::captureOutput(const CameraFrame& frame) {
    Handler handler;
    {
        std::lock_guard lock(m_lock);
        handler = m_handler;
    }
    if (!handler) return;

    const double now = m_clock();
    if (now - m_lastDelivery < minimumInterval) return;
    m_lastDelivery = now;

    if (frame.image.isNull()) return;
    const QImage image = render(frame.image, m_angle, m_mirrored, m_maxSide);
    if (image.isNull()) return;
    // Delivered to the handler taken above, even if it has been replaced since.
    QMetaObject::invokeMethod(
        this, [handler = std::move(handler), image] { handler(image); }, Qt::QueuedConnection);
}

QImage LiveFrameSource::render(const QImage& frame, double angle, bool mirrored, double maxSide) {
    if (frame.isNull()) return {};
    const double normalized = std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
    const auto turn = static_cast<long>(std::round(normalized));

    // Shrinking first costs less and gives the same picture: the scale is
    // uniform and the longest side does not change with a quarter turn.
    const double longest = std::max(frame.width(), frame.height());
    QImage image = frame;
    if (longest > maxSide) {
        const double scale = maxSide / longest;
        image = frame.scaled(std::max(1, int(std::lround(frame.width() * scale))),
                             std::max(1, int(std::lround(frame.height() * scale))), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    }
    if (turn == 90 || turn == 180 || turn == 270)
        image = image.transformed(QTransform().rotate(double(turn)));  // clockwise on screen
    if (mirrored) image = image.mirrored(true, false);
    // Never hand out an image that shares the camera's buffer.
    if (image.constBits() == frame.constBits()) image = frame.copy();
    return image;
}
