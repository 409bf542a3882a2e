#pragma once

// Only the QML registration and AnimatedGIFView.cpp include this header.

#include <QByteArray>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QBuffer;
class QMovie;

// Plays the bytes of a GIF file in place: the frames are decoded from memory
// (nothing is written to disk) with the file's own timing and looping, drawn
// whole and centred in the item (letterboxed), with the transparent parts of
// the file left transparent.
//
// The item keeps the first non-empty bytes it is given; later ones change
// nothing (a new GIF needs a new item). Bytes that are no GIF, or a file that
// breaks off, leave the item empty. Frames are decoded one at a time and not
// cached, so it holds the file and about two frames. GUI thread only.
class AnimatedGIFView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The GIF file's bytes (a QByteArray; anything else counts as none).
    Q_PROPERTY(QVariant gifData READ gifDataVariant WRITE setGifDataVariant NOTIFY gifDataChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY gifDataChanged)
    // A frame is shown (false before the first and after a broken frame).
    Q_PROPERTY(bool showsFrame READ showsFrame NOTIFY frameChanged)
    Q_PROPERTY(int frameNumber READ frameNumber NOTIFY frameChanged)

public:
    explicit AnimatedGIFView(QQuickItem* parent = nullptr);
    ~AnimatedGIFView() override;

    QByteArray gifData() const { return m_data; }
    void setGifData(const QByteArray& data);
    bool hasData() const { return !m_data.isEmpty(); }
    QVariant gifDataVariant() const { return m_data; }
    // QML hands bytes over as an ArrayBuffer (a QJSValue in the variant).
    void setGifDataVariant(const QVariant& data);

    bool showsFrame() const { return m_showsFrame; }
    int frameNumber() const;
    // The frame's size in pixels (empty when nothing plays).
    QSize frameSize() const;
    // Where a frame of `frameSize` is drawn in an item of `itemSize`.
    static QRectF fittedRect(QSizeF frameSize, QSizeF itemSize);
    // A GIF87a or GIF89a file whose blocks run whole up to its trailer, with
    // at least one image (a file that breaks off is not).
    static bool isCompleteGIF(const QByteArray& data);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void gifDataChanged();
    void frameChanged();

private:
    void stopWithNothingShown();

    QByteArray m_data;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QMovie> m_movie;
    bool m_showsFrame = false;
};
