/*
 * Scales live frames down to the size shown on a single worker thread and puts the results in the
 * store. Frames that need no scaling go to the store at once. At most one scaling job is under
 * way; frames arriving meanwhile replace each other in m_frame, so only the newest is scaled next.
 * Serial numbers keep a late result from covering a newer frame.
 */
#include "UI/LiveFrameFitter.h"

#include "Media/LiveFrameStore.h"
#include "UI/AspectFillImage.h"

#include <QColorSpace>
#include <QPainter>

LiveFrameFitter::LiveFrameFitter(LiveFrameStore* store, QObject* parent) : QObject(parent), m_store(store) {
    m_thread.setObjectName(QStringLiteral("live frames"));
    m_thread.setMaxThreadCount(1);
    // Kept while the fitter lives: a live view scales a frame every few tens
    // of milliseconds.
    m_thread.setExpiryTimeout(-1);
}

// The scaling thread is joined before the QObject part goes, which drops a
// result it posted meanwhile.
LiveFrameFitter::~LiveFrameFitter() {
    m_thread.clear();
    m_thread.waitForDone();
}

bool LiveFrameFitter::needsScaling(QSize frameSize, QSize pixels) {
    if (frameSize.isEmpty() || pixels.isEmpty() || pixels.width() > pixelsLimit || pixels.height() > pixelsLimit)
        return false;
    const QRectF part = AspectFillImage::sourceRect(QSizeF(frameSize), QSizeF(pixels));
    // Only shrinking counts: a part 1080 wide shown on 640 pixels is scaled, while one no larger
    // than the target is left alone.
    return part.width() > pixels.width() || part.height() > pixels.height();
}

QImage LiveFrameFitter::fitted(const QImage& frame, QSize pixels) {
    if (frame.isNull() || !needsScaling(frame.size(), pixels)) return {};
    const QRectF part = AspectFillImage::sourceRect(QSizeF(frame.size()), QSizeF(pixels));
    QImage picture(pixels, frame.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (picture.isNull()) return {};
    picture.setColorSpace(frame.colorSpace());
    // A new QImage's pixels are uninitialised.
    if (frame.hasAlphaChannel()) picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Source mode copies the frame's alpha instead of blending it with what is below.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), frame, part);
    painter.end();
    return picture;
}

void LiveFrameFitter::setPixels(QSize pixels) {
    if (pixels == m_pixels) return;
    m_pixels = pixels;
    // Sends the last frame through again, so a still picture also follows the new size.
    if (!m_frame.isNull()) setFrame(m_frame);
}

void LiveFrameFitter::setFrame(const QImage& frame) {
    ++m_serial;
    m_frame = frame;
    if (frame.isNull() || !needsScaling(frame.size(), m_pixels)) {
        // Cancels a queued scaling, which this newer frame has overtaken.
        m_waiting = false;
        m_lastSetAtOnce = m_serial;
        if (m_store) m_store->setImage(frame);
        return;
    }
    m_waiting = true;
    if (!m_scaling) scaleNext();
}

void LiveFrameFitter::scaleNext() {
    m_waiting = false;
    m_scaling = true;
    // The job works on its own copies, because the members may change while it runs.
    m_thread.start([this, frame = m_frame, pixels = m_pixels, serial = m_serial] {
        const QImage picture = fitted(frame, pixels);
        // Queued, so that scaled() runs on this object's thread and the members need no lock.
        QMetaObject::invokeMethod(this, [this, picture, serial] { scaled(picture, serial); }, Qt::QueuedConnection);
    });
}

void LiveFrameFitter::scaled(const QImage& picture, quint64 serial) {
    m_scaling = false;
    // If frame 5 is being scaled when frame 6 is set at once, m_lastSetAtOnce is 6 and the result
    // for 5 is dropped.
    if (serial > m_lastSetAtOnce && !picture.isNull() && m_store) m_store->setImage(picture);
    if (m_waiting) scaleNext();
}
