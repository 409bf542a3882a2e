#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// Burns the stickers a guest placed into the photo, and draws built-in emoji
// stickers. Pure functions on any thread; the photo's canvas comes from the
// image buffer pool.
class StickerCompositor {
public:
    StickerCompositor() = delete;

    // One placed sticker.
    struct Instance {
        QImage image;
        QPointF position;      // centre, as fractions of the photo from its top-left corner
        double scale = 1;      // side as a multiple of 0.35 x the photo's shorter side
        double rotation = 0;   // radians, clockwise on the photo
    };

    // The photo with the stickers drawn in placement order (stretched to
    // their square, cut off at the photo's edges), at the photo's pixel and
    // point size. No stickers: the photo itself. A sticker without pixels or
    // with a position, scale or rotation that is not a number is skipped.
    static QImage apply(const QList<Instance>& instances, const QImage& photo);

    // The emoji centred in a square of `pointSize` points (twice as many
    // pixels), in a font of 0.8 x the point size with colour emoji glyphs.
    static std::optional<QImage> renderEmoji(const QString& emoji, double pointSize);

    // The colour emoji family (fonts-noto-color-emoji).
    static QString emojiFamily() { return QStringLiteral("Noto Color Emoji"); }
};
