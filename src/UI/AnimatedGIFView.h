#pragma once

// Only the QML registration and AnimatedGIFView.cpp include this header.

#include <QByteArray>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class GIFFrameDecoder;

// Plays an animated GIF inside the item, drawn whole ("contain": the largest
// size of the GIF's proportions, centred), looping as the file says. The GIF
// comes either as bytes in memory (`gifData`, read through a buffer, no file is
// written) or as a local file (`source`); the one set last is shown. Bytes
// that are no GIF, or a GIF whose frames exceed the image reader's allocation
// limit, draw nothing and leave `ready` false; so do bytes that break off
// before the file's end. Frames are decoded one at a time onto one canvas
// (GIFFrameDecoder), each shown for the time the file gives it (at least
// 10 ms), and not cached, so it holds the file and about two frames. After the
// last frame it starts again as often as the file's loop count says, then
// keeps the last frame. GUI thread only.
class AnimatedGIFView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // (Item already has a `data` property: the bytes are `gifData`.)
    Q_PROPERTY(QByteArray gifData READ gifData WRITE setGifData NOTIFY gifDataChanged)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool playing READ isPlaying WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY gifDataChanged)
    // A frame has been decoded and is drawn.
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(int frameNumber READ frameNumber NOTIFY frameChanged)

public:
    explicit AnimatedGIFView(QQuickItem* parent = nullptr);
    ~AnimatedGIFView() override;

    const QByteArray& gifData() const { return m_data; }
    void setGifData(const QByteArray& data);
    const QUrl& source() const { return m_source; }
    void setSource(const QUrl& source);
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool playing);
    bool isReady() const { return m_ready; }
    bool hasData() const { return !m_data.isEmpty(); }
    // The frame drawn now, counted from 0; -1 before the first one.
    int frameNumber() const;
    // The frame's size in pixels (empty before the first one).
    QSize frameSize() const;
    // A GIF87a or GIF89a file whose blocks run whole up to its trailer, with
    // at least one image.
    static bool isCompleteGIF(const QByteArray& data);

    // The frame currently drawn (null before the first one).
    QImage currentFrame() const;
    // Where a frame of `frameSize` is drawn inside `itemSize`.
    static QRectF containedRect(QSizeF frameSize, QSizeF itemSize);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void gifDataChanged();
    void sourceChanged();
    void playingChanged();
    void readyChanged();
    void frameChanged();

private:
    void restart(std::unique_ptr<GIFFrameDecoder> decoder);
    // Draws the next frame (or the first again at the end, when the file
    // loops) and times the one after.
    void advance();
    void setReady(bool ready);

    QByteArray m_data;
    QUrl m_source;
    bool m_playing = true;
    bool m_ready = false;
    bool m_ended = false;
    int m_loopsPlayed = 0;
    std::unique_ptr<GIFFrameDecoder> m_decoder;
    QTimer m_timer;
};
