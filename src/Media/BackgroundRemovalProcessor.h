#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Replaces the background of one captured photo: a subject mask comes from
// green-screen keying (mode "greenScreen") or person segmentation (any other
// mode: the segmentation network, else the platform's segmentation), the
// chosen background is scaled to cover the photo's frame and cropped equally
// on both sides, and the two are blended through the mask in linear light.
//
// Masks are 8-bit grey images of the photo's pixel size, 255 for subject and
// 0 for background. Stateless; callable from any thread. It never fails
// outward: whatever goes wrong, the photo comes back as it came in. It logs
// "DEBUG: background — mask produced (mode=…)" before blending, and "DEBUG:
// background — NO MASK produced (mode=…), photo left unchanged" when there is
// no mask.
class BackgroundRemovalProcessor {
public:
    BackgroundRemovalProcessor() = delete;

    static QImage apply(const QImage& photo, const QString& mode, const std::optional<QImage>& backgroundImage,
                        qint64 smoothness, qint64 sensitivity);

    // Internal steps, public for tests.

    // Keys out green: with s = smoothness and t = sensitivity clamped to
    // 0…20, m = 1 ÷ (0.02 + 0.4·s ÷ 20) and th = 0.5 − 0.45·t ÷ 20, each
    // pixel's weight is 1 + m·((R + B) ÷ 2 − G + th) clamped to 0…1 (linear
    // light), then the mask is blurred with σ = 0.15·s pixels.
    static std::optional<QImage> greenScreenMask(const QImage& photo, qint64 smoothness, qint64 sensitivity);
    // The platform's person segmentation (a stand-in without a model).
    static std::optional<QImage> personSegmentationMask(const QImage& photo);
    // `background` scaled by the larger of extent.width ÷ width and
    // extent.height ÷ height, centred on the frame and cropped to it; opaque
    // black for an empty background.
    static QImage aspectFilled(const QImage& background, QSize extent);
};
