#include "FaceDetector.h"

// dlib stays in this file: its headers are large and slow to compile.
#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/serialize.h>

#include <QFile>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

struct FaceModels {
    std::once_flag detectorMade;
    std::once_flag landmarksLoaded;
    dlib::frontal_face_detector detector;
    // The same detector limited to its finest pyramid level (twice), to its
    // two finest, and a copy of the whole one: large pictures are searched in
    // four parts at once (below), each part with a detector of its own.
    dlib::frontal_face_detector oneLevelDetector;
    dlib::frontal_face_detector nextLevelDetector;
    dlib::frontal_face_detector twoLevelDetector;
    dlib::frontal_face_detector farDetector;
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

void faceDetectorModel() {
    FaceModels& models = faceModels();
    std::call_once(models.detectorMade, [&models] {
        models.detector = dlib::get_frontal_face_detector();
        models.farDetector = models.detector;
        std::vector<dlib::frontal_face_detector::feature_vector_type> weights;
        for (unsigned long i = 0; i < models.detector.num_detectors(); ++i) weights.push_back(models.detector.get_w(i));
        const auto limited = [&](unsigned long levels) {
            dlib::frontal_face_detector::image_scanner_type scanner;
            scanner.copy_configuration(models.detector.get_scanner());
            scanner.set_max_pyramid_levels(levels);
            return dlib::frontal_face_detector(scanner, models.detector.get_overlap_tester(), weights);
        };
        models.oneLevelDetector = limited(1);
        models.nextLevelDetector = limited(1);
        models.twoLevelDetector = limited(2);
    });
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

dlib::array2d<unsigned char> faceGreyImage(const QImage& image);

// A grey picture shrunk by `scale` with area averaging, grey to grey (a
// smooth QImage::scaled goes through 32-bit colour and back, and costs the
// search as much as one of its parts).
QImage faceGreyScaled(const QImage& grey, double scale) {
    QImage scaled(qRound(grey.width() * scale), qRound(grey.height() * scale), QImage::Format_Grayscale8);
    if (scaled.isNull()) return scaled;
    const cv::Mat from(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                       size_t(grey.bytesPerLine()));
    cv::Mat to(scaled.height(), scaled.width(), CV_8UC1, scaled.bits(), size_t(scaled.bytesPerLine()));
    cv::resize(from, to, to.size(), 0, 0, cv::INTER_AREA);
    return scaled;
}

// Pictures of at least this many pixels are searched on four threads.
constexpr qint64 faceSplitSearchPixels = 1'500'000;

// Faces in `image`, strongest first. The detector scans a pyramid of the
// picture, each level 5/6 the size of the one before. A large picture is
// searched as four parts of that work at once, of about the same size: its
// finest level, the next (on the picture at 5/6 of its size), the two after
// (at (5/6)²), and the rest (at (5/6)⁴, all levels); overlapping finds are
// then merged as the detector merges its own.
std::vector<dlib::rectangle> findFaceBoxes(FaceModels& models, const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<dlib::rect_detection> found;
    if (qint64(grey.width()) * grey.height() < faceSplitSearchPixels) {
        models.detector(faceGreyImage(grey), found, faceDetectionThreshold);
    } else {
        struct Part {
            double scale;
            dlib::frontal_face_detector* detector;
            std::vector<dlib::rect_detection> found;
        };
        Part parts[] = {{1.0, &models.oneLevelDetector, {}},
                        {5.0 / 6.0, &models.nextLevelDetector, {}},
                        {25.0 / 36.0, &models.twoLevelDetector, {}},
                        {625.0 / 1296.0, &models.farDetector, {}}};
        const auto search = [&grey](Part& part) {
            const QImage scaled = part.scale == 1.0 ? grey : faceGreyScaled(grey, part.scale);
            (*part.detector)(faceGreyImage(scaled), part.found, faceDetectionThreshold);
            const double backX = double(grey.width()) / scaled.width();
            const double backY = double(grey.height()) / scaled.height();
            for (dlib::rect_detection& detection : part.found) {
                const dlib::rectangle r = detection.rect;
                detection.rect =
                    dlib::rectangle(long(std::lround(r.left() * backX)), long(std::lround(r.top() * backY)),
                                    long(std::lround((r.right() + 1) * backX)) - 1,
                                    long(std::lround((r.bottom() + 1) * backY)) - 1);
            }
        };
        std::thread second([&] { search(parts[1]); });
        std::thread third([&] { search(parts[2]); });
        std::thread fourth([&] { search(parts[3]); });
        search(parts[0]);
        second.join();
        third.join();
        fourth.join();
        for (const Part& part : parts) found.insert(found.end(), part.found.begin(), part.found.end());
        std::stable_sort(found.begin(), found.end(), [](const dlib::rect_detection& a, const dlib::rect_detection& b) {
            return a.detection_confidence > b.detection_confidence;
        });
        std::vector<dlib::rect_detection> kept;
        const dlib::test_box_overlap& overlaps = models.detector.get_overlap_tester();
        for (const dlib::rect_detection& detection : found) {
            const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const dlib::rect_detection& other) {
                return overlaps(detection.rect, other.rect);
            });
            if (!duplicate) kept.push_back(detection);
        }
        found = std::move(kept);
    }
    std::vector<dlib::rectangle> boxes;
    for (const dlib::rect_detection& detection : found) boxes.push_back(detection.rect);
    return boxes;
}

dlib::array2d<unsigned char> faceGreyImage(const QImage& image) {
    const QImage grey = image.format() == QImage::Format_Grayscale8 ? image
                                                                     : image.convertToFormat(QImage::Format_Grayscale8);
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
    faceDetectorModel();
    std::vector<dlib::rectangle> boxes;
    {
        std::lock_guard lock(models.useLock);
        boxes = findFaceBoxes(models, image);
    }
    QList<QRectF> result;
    for (const dlib::rectangle& box : boxes) result.append(normalisedFaceBox(box, image.width(), image.height()));
    return result;
}

QList<FaceDetector::Observation> FaceDetector::detectLandmarks(const QImage& image) {
    FaceModels& models = faceModels();
    models.detections.fetch_add(1);
    if (image.isNull()) return {};
    faceDetectorModel();
    const dlib::shape_predictor* landmarks = faceLandmarkModel();
    if (!landmarks) return {};
    const dlib::array2d<unsigned char> grey = faceGreyImage(image);
    const double width = image.width();
    const double height = image.height();
    QList<Observation> result;
    std::lock_guard lock(models.useLock);
    for (const dlib::rectangle& box : findFaceBoxes(models, image)) {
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
