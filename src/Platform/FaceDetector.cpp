#include "FaceDetector.h"

// dlib stays in this file: its headers are large and slow to compile.
#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/serialize.h>

#include <QFile>

#include <atomic>
#include <mutex>

namespace {

struct FaceModels {
    std::once_flag detectorMade;
    std::once_flag landmarksLoaded;
    dlib::frontal_face_detector detector;
    dlib::shape_predictor landmarks;
    bool hasLandmarks = false;
    std::mutex useLock;   // one detection at a time
    std::atomic<quint64> detections{0};
};

// Detections scoring below this are mostly patterns that only look like a
// face (badges, folds of cloth); real faces score about 1 and more.
constexpr double faceDetectionThreshold = 0.3;

FaceModels& faceModels() {
    static FaceModels* models = new FaceModels;   // kept for the process
    return *models;
}

dlib::frontal_face_detector& faceDetectorModel() {
    FaceModels& models = faceModels();
    std::call_once(models.detectorMade, [&models] { models.detector = dlib::get_frontal_face_detector(); });
    return models.detector;
}

const dlib::shape_predictor* faceLandmarkModel() {
    FaceModels& models = faceModels();
    std::call_once(models.landmarksLoaded, [&models] {
        const QString path = FaceDetector::landmarkModelPath();
        if (!QFile::exists(path)) return;
        try {
            dlib::deserialize(QFile::encodeName(path).toStdString()) >> models.landmarks;
            models.hasLandmarks = true;
        } catch (const std::exception&) {
            models.hasLandmarks = false;
        }
    });
    return models.hasLandmarks ? &models.landmarks : nullptr;
}

std::vector<dlib::rectangle> findFaceBoxes(dlib::frontal_face_detector& detector,
                                           const dlib::array2d<unsigned char>& grey) {
    std::vector<dlib::rect_detection> found;
    detector(grey, found, faceDetectionThreshold);
    std::vector<dlib::rectangle> boxes;
    for (const dlib::rect_detection& detection : found) boxes.push_back(detection.rect);
    return boxes;
}

dlib::array2d<unsigned char> faceGreyImage(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    dlib::array2d<unsigned char> result(grey.height(), grey.width());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) result[y][x] = line[x];
    }
    return result;
}

QRectF normalisedFaceBox(const dlib::rectangle& box, double width, double height) {
    return QRectF(double(box.left()) / width, 1.0 - double(box.bottom() + 1) / height,
                  double(box.width()) / width, double(box.height()) / height);
}

FaceDetector::Region faceRegionOf(const dlib::full_object_detection& shape, unsigned first, unsigned last, double width,
                                  double height) {
    FaceDetector::Region region;
    for (unsigned i = first; i <= last && i < shape.num_parts(); ++i) {
        const dlib::point& p = shape.part(i);
        region.normalizedPoints.append(QPointF((double(p.x()) + 0.5) / width, 1.0 - (double(p.y()) + 0.5) / height));
    }
    return region;
}

}  // namespace

QString FaceDetector::landmarkModelPath() {
    return QStringLiteral("/usr/share/dlib/shape_predictor_68_face_landmarks.dat");
}

QList<QPointF> FaceDetector::Region::pointsInImage(QSizeF size) const {
    QList<QPointF> points;
    points.reserve(normalizedPoints.size());
    for (const QPointF& p : normalizedPoints) points.append(QPointF(p.x() * size.width(), p.y() * size.height()));
    return points;
}

QList<QRectF> FaceDetector::detectRectangles(const QImage& image) {
    FaceModels& models = faceModels();
    models.detections.fetch_add(1);
    if (image.isNull()) return {};
    dlib::frontal_face_detector& detector = faceDetectorModel();
    const dlib::array2d<unsigned char> grey = faceGreyImage(image);
    std::vector<dlib::rectangle> boxes;
    {
        std::lock_guard lock(models.useLock);
        boxes = findFaceBoxes(detector, grey);
    }
    QList<QRectF> result;
    for (const dlib::rectangle& box : boxes) result.append(normalisedFaceBox(box, image.width(), image.height()));
    return result;
}

QList<FaceDetector::Observation> FaceDetector::detectLandmarks(const QImage& image) {
    FaceModels& models = faceModels();
    models.detections.fetch_add(1);
    if (image.isNull()) return {};
    dlib::frontal_face_detector& detector = faceDetectorModel();
    const dlib::shape_predictor* landmarks = faceLandmarkModel();
    if (!landmarks) return {};
    const dlib::array2d<unsigned char> grey = faceGreyImage(image);
    const double width = image.width();
    const double height = image.height();
    QList<Observation> result;
    std::lock_guard lock(models.useLock);
    for (const dlib::rectangle& box : findFaceBoxes(detector, grey)) {
        const dlib::full_object_detection shape = (*landmarks)(grey, box);
        Observation face;
        face.boundingBox = normalisedFaceBox(box, width, height);
        if (shape.num_parts() >= 68) {
            face.faceContour = faceRegionOf(shape, 0, 16, width, height);
            face.leftEyebrow = faceRegionOf(shape, 17, 21, width, height);
            face.rightEyebrow = faceRegionOf(shape, 22, 26, width, height);
            face.leftEye = faceRegionOf(shape, 36, 41, width, height);
            face.rightEye = faceRegionOf(shape, 42, 47, width, height);
            face.outerLips = faceRegionOf(shape, 48, 59, width, height);
        }
        result.append(face);
    }
    return result;
}

void FaceDetector::prewarm() {
    faceDetectorModel();
    faceLandmarkModel();
}

bool FaceDetector::hasLandmarkModel() { return faceLandmarkModel() != nullptr; }

quint64 FaceDetector::detectionCount() { return faceModels().detections.load(); }
