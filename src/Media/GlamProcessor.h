#pragma once

#include "Platform/FaceDetector.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <optional>

// The glam face retouch of captured photos.
//
// For every face found (on a copy at most 960 pixels long) it builds a soft
// skin mask from the landmarks (the jaw closed over the forehead, minus eyes,
// brows and lips, narrowed to the face's median skin tone) and a mask of those
// features. On a working copy of the face region, at most 380 pixels of face
// width, it smooths skin with two guided filters while keeping part of the
// fine texture, evens out skin colour, lifts brightness with a soft glow and
// sharpens the features. Only the resulting change is scaled back up and
// added to the full-resolution pixels of the face region; nothing outside the
// regions is rewritten.
//
// This effect works on the sRGB values themselves (bytes ÷ 255), not in
// linear light. The photo is drawn into an 8-bit RGBA (premultiplied) buffer,
// which becomes the result. Stateless; calls may run on any thread and own
// their buffers. Nothing is logged or reported: whatever cannot be retouched
// is left as it was.
class GlamProcessor {
public:
    GlamProcessor() = delete;

    // The retouched photo in the input's point size, or the input itself when
    // intensity ≤ 0 (no detection is run), there is no bitmap or no face was
    // retouched. Intensities above 100 count as 100.
    static QImage apply(const QImage& image, qint64 intensity, bool autoTone);
    // The same on a bitmap: nothing when nothing was retouched.
    static std::optional<QImage> applyImage(const QImage& image, qint64 intensity, bool autoTone);

    // A plain black-and-white version (the built-in "mono" look).
    static QImage blackAndWhite(const QImage& image);

    // Loads the face detector and its landmark model in the background (one
    // detection on a blank 96 × 96 picture) and returns at once.
    static void prewarm();

    // Internal steps, public for tests.

    // A zero-filled plane of floats, rows top first; copies share the memory.
    class Plane {
    public:
        Plane() = default;
        Plane(int width, int height);
        int width() const { return m_width; }
        int height() const { return m_height; }
        std::size_t count() const { return std::size_t(m_width) * std::size_t(m_height); }
        float* data() const { return m_data.get(); }
        float& at(int x, int y) const { return data()[std::size_t(y) * std::size_t(m_width) + std::size_t(x)]; }

    private:
        int m_width = 0;
        int m_height = 0;
        std::shared_ptr<float[]> m_data;   // big planes live in ImageBufferPool blocks
    };

    struct RGB {
        Plane r, g, b;
    };

    // What a guided filter needs of its guide: I, box(I), box(I·I) − box(I)² + ε.
    struct Guide {
        Plane image;
        Plane mean;
        Plane varianceEpsilon;
        int radius = 1;
    };

    struct Masks {
        Plane skin;       // "mask"
        Plane features;   // "excl"
        float skinLuma = 0;
    };

    // Where one face's work happens, in the full picture.
    struct FaceGeometry {
        int imageWidth = 0;
        int imageHeight = 0;
        double faceWidth = 0;        // face box width in pixels
        int left = 0;                // ⌊x0⌋
        int bottom = 0;              // ⌊y0⌋, from the bottom edge
        int top = 0;                 // first row of the region, from the top
        int regionWidth = 0;
        int regionHeight = 0;
        int workWidth = 0;
        int workHeight = 0;

        QRect region() const { return QRect(left, top, regionWidth, regionHeight); }
        // A landmark (pixels, origin bottom left) on the working grid
        // (origin bottom left).
        QPointF toWork(QPointF point) const;
    };

    // The face's region and working size, or nothing when the face is too
    // small (box not wider than 40 pixels) or its clipped region narrower or
    // lower than 17 pixels.
    static std::optional<FaceGeometry> geometry(const FaceDetector::Observation& face, int imageWidth, int imageHeight);

    // Retouches one face in place in `full` (RGBA8888_Premultiplied); `small`
    // is the detection copy (or null when detection used `full`).
    static bool retouch(const FaceDetector::Observation& face, const QImage& small, QImage& full, float amount,
                        bool autoTone);
    static std::optional<Masks> buildMasks(const FaceDetector::Observation& face, const FaceGeometry& geometry,
                                           const RGB& work);
    static RGB glamDelta(const RGB& work, const Plane& mask, const Plane& excl, float faceWidth, float amount,
                         float skinLuma, bool autoTone);
    static Guide makeGuide(const Plane& image, int radius, float epsilon);
    static Plane guidedApply(const Guide& guide, const Plane& input);
    // Mean over a (2r' + 1)² window, edges repeated, with
    // r' = max(1, min(⌊(min(w, h) − 1) ÷ 2⌋, r)).
    static Plane box(const Plane& plane, int radius);
    static int boxRadius(int width, int height, int radius);
};
