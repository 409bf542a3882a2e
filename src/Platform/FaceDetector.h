#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Finds faces and their landmarks in a picture: dlib's HOG frontal face
// detector and its 68-point shape predictor
// ("/usr/share/dlib/shape_predictor_68_face_landmarks.dat", package
// libdlib-data).
//
// Results use normalised coordinates with the origin at the bottom left (0…1
// across the picture, y upwards), so they serve a picture of any size. The
// 68 points map onto the regions the effects use: jaw 0–16 → `faceContour`,
// 17–21 and 22–26 → `leftEyebrow` and `rightEyebrow`, 36–41 and 42–47 →
// `leftEye` and `rightEye`, 48–59 → `outerLips` ("left" is the picture's
// left).
//
// The HOG detector finds faces of about 80 pixels and more in the picture it
// is given; weak detections (score below 0.3) are dropped. Loading the landmark model takes seconds: `prewarm()` does it
// ahead of the first guest, otherwise the first landmark detection waits for
// it. Without the model file landmark detection finds nothing. Safe from any
// thread (detections take turns).
class FaceDetector {
public:
    FaceDetector() = delete;

    struct Region {
        QList<QPointF> normalizedPoints;
        // The points in pixels of a picture of `size`, origin bottom left.
        QList<QPointF> pointsInImage(QSizeF size) const;
    };

    struct Observation {
        QRectF boundingBox;   // normalised, origin bottom left
        std::optional<Region> faceContour;
        std::optional<Region> leftEye;
        std::optional<Region> rightEye;
        std::optional<Region> leftEyebrow;
        std::optional<Region> rightEyebrow;
        std::optional<Region> outerLips;
    };

    // Faces with their landmarks, in the detector's order (most confident first).
    static QList<Observation> detectLandmarks(const QImage& image);
    // Face boxes only (no landmark model needed), normalised, origin bottom left.
    static QList<QRectF> detectRectangles(const QImage& image);

    // Loads the detector and the landmark model now (blocking).
    static void prewarm();
    // Whether the landmark model could be loaded (loads it when needed).
    static bool hasLandmarkModel();

    // How many detections have run in this process (for tests).
    static quint64 detectionCount();

    static QString landmarkModelPath();
};
