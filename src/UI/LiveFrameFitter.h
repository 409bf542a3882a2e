#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThreadPool>

class LiveFrameStore;

// Sets a LiveFrameStore's frames cut to fill and scaled to the device pixels
// a LiveFrameView shows them at, the scaling done on a thread of its own: a
// renderer then draws each frame 1:1 (and a GPU uploads a texture the size of
// the view) instead of resampling the camera's frame on the GUI thread on
// every redraw.
//
// - Without pixels (empty, or a side past `pixelsLimit`), and for a frame
//   whose filling part is not larger than them, the frame is set as it is,
//   at once; so is a null frame (the store is cleared).
// - While one frame is being scaled, later ones wait and only the newest is
//   scaled next, so a slow scale drops frames instead of queueing them. A
//   frame set at once, or a clear, drops any scaled frame still on its way.
// - A change of pixels scales the last frame again.
//
// GUI thread only (the scaling aside).
class LiveFrameFitter : public QObject {
    Q_OBJECT

public:
    static constexpr int pixelsLimit = 8192;

    explicit LiveFrameFitter(LiveFrameStore* store, QObject* parent = nullptr);
    ~LiveFrameFitter() override;

    QSize pixels() const { return m_pixels; }
    void setPixels(QSize pixels);
    // The camera's newest frame (null: none).
    void setFrame(const QImage& frame);

    // The part of `frame` that fills `pixels` (its middle, in their
    // proportions) drawn at those pixels with smooth sampling, as a renderer
    // draws a filled frame; a null image when no scaling is needed (no
    // pixels, or that part is not larger than them on either side).
    static QImage fitted(const QImage& frame, QSize pixels);
    // Whether `fitted` scales `frame` for `pixels`.
    static bool needsScaling(QSize frameSize, QSize pixels);

private:
    void scaleNext();
    void scaled(const QImage& picture, quint64 serial);

    QPointer<LiveFrameStore> m_store;
    QSize m_pixels;
    QImage m_frame;
    // Frames are numbered as they arrive; a scaled one is shown unless a
    // frame set at once (or a clear) came after it.
    quint64 m_serial = 0;
    quint64 m_lastSetAtOnce = 0;
    bool m_waiting = false;
    bool m_scaling = false;
    QThreadPool m_thread;
};
