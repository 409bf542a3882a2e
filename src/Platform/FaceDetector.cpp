#include "FaceDetector.h"

#include "GreyImage.h"

// dlib stays in this file: its headers are large and slow to compile.
#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/serialize.h>

#include <QFile>
#include <QThread>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <thread>

namespace {

using FaceScanner = dlib::frontal_face_detector::image_scanner_type;
using FacePyramid = FaceScanner::pyramid_type;

struct FaceModels {
    std::once_flag detectorMade;
    std::once_flag landmarksLoaded;
    dlib::frontal_face_detector detector;
    // The detector's filters and their thresholds, so that large pictures can
    // be scanned one pyramid level, or one strip of a level, at a time
    // (below).
    std::vector<FaceScanner::fhog_filterbank> filters;
    std::vector<double> thresholds;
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
        const FaceScanner& scanner = models.detector.get_scanner();
        for (unsigned long i = 0; i < models.detector.num_detectors(); ++i) {
            const auto& weights = models.detector.get_w(i);
            models.filters.push_back(scanner.build_fhog_filterbank(weights));
            models.thresholds.push_back(weights(scanner.get_num_dimensions()));
        }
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

// A grey picture as dlib reads one, in place: `rows` rows of `columns`
// bytes, `stride` bytes apart.
struct FaceGreyView {
    const unsigned char* data = nullptr;
    long rows = 0;
    long columns = 0;
    long stride = 0;

    static FaceGreyView of(const QImage& grey) {
        return {grey.constBits(), grey.height(), grey.width(), long(grey.bytesPerLine())};
    }
    static FaceGreyView of(const dlib::array2d<unsigned char>& grey) {
        return {grey.size() ? &grey[0][0] : nullptr, grey.nr(), grey.nc(), grey.width_step()};
    }
    // Columns [left, right) of the picture.
    FaceGreyView strip(long left, long right) const { return {data + left, rows, right - left, stride}; }
};

long num_rows(const FaceGreyView& view) { return view.rows; }
long num_columns(const FaceGreyView& view) { return view.columns; }
const void* image_data(const FaceGreyView& view) { return view.data; }
long width_step(const FaceGreyView& view) { return view.stride; }

}  // namespace

namespace dlib {
template <>
struct image_traits<FaceGreyView> {
    typedef unsigned char pixel_type;
};
}  // namespace dlib

namespace {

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

// Pictures of at least this many pixels are searched on several threads.
constexpr qint64 faceSplitSearchPixels = 1'500'000;

// Up to this many threads search a large picture; its levels are cut into
// strips for that many, whatever the machine has, so that every machine
// scans the same strips.
constexpr int faceSearchShares = 8;

int faceSearchThreads() { return std::clamp(QThread::idealThreadCount(), 1, faceSearchShares); }

// How many pyramid levels the detector scans in a picture of `width` ×
// `height` when it may scan at most `most`: as dlib's scanner counts them.
unsigned long faceLevelCount(const FaceScanner& scanner, long width, long height, unsigned long most) {
    const FacePyramid pyramid;
    dlib::rectangle rect(static_cast<unsigned long>(width), static_cast<unsigned long>(height));
    unsigned long levels = 0;
    do {
        rect = pyramid.rect_down(rect);
        ++levels;
    } while (rect.width() >= scanner.get_min_pyramid_layer_width() &&
             rect.height() >= scanner.get_min_pyramid_layer_height() && levels < most);
    return levels;
}

// A strip of one pyramid level: its columns [left, right), and the windows
// it reports, those whose left edge falls in [ownFrom, ownTo). The detector
// reads 8-pixel cells; a window's score depends on the pixels from 26
// columns left of its box's left edge to 95 right of it (its 80-pixel box,
// a cell of padding, the cells' normalising neighbours and the gradient),
// and the last 8 columns of a strip are worked out differently. A strip
// therefore reaches 32 columns left of the first edge it owns and 112 right
// of the last, so each window it reports scores exactly as in the whole
// level, and every window is reported by exactly one strip. Strips start at
// multiples of 64 columns, where the detector's 8-cell blocks line up with
// the whole level's.
struct FaceStrip {
    long left;
    long right;
    long ownFrom;
    long ownTo;
};

std::vector<FaceStrip> faceStrips(long width, long height, double workPerStrip) {
    const long most = std::max(1L, width / 384);
    const long count = std::clamp(long(std::ceil(double(width) * double(height) / workPerStrip)), 1L, most);
    std::vector<FaceStrip> strips;
    long left = 0;
    long ownFrom = std::numeric_limits<long>::min();
    for (long i = 1; i < count; ++i) {
        const long cut = width * i / count / 64 * 64 + 32;
        strips.push_back({left, std::min(width, cut + 112), ownFrom, cut});
        left = cut - 32;
        ownFrom = cut;
    }
    strips.push_back({left, width, ownFrom, std::numeric_limits<long>::max()});
    return strips;
}

// The windows of one strip of pyramid level `level` scoring at least the
// threshold, as dlib's detector scores them, in the part's pixels.
void scanFaceStrip(const FaceModels& models, FaceScanner& scanner, const FaceGreyView& picture, unsigned long level,
                   const FaceStrip& strip, std::vector<dlib::rect_detection>& found) {
    scanner.load(picture.strip(strip.left, strip.right));
    const FacePyramid pyramid;
    std::vector<std::pair<double, dlib::rectangle>> windows;
    for (std::size_t i = 0; i < models.filters.size(); ++i) {
        const double threshold = models.thresholds[i];
        scanner.detect(models.filters[i], windows, threshold + faceDetectionThreshold);
        for (const auto& [score, box] : windows) {
            dlib::rectangle rect = dlib::translate_rect(box, strip.left, 0);
            if (rect.left() < strip.ownFrom || rect.left() >= strip.ownTo) continue;
            rect = pyramid.rect_up(rect, level);
            dlib::rect_detection detection;
            detection.detection_confidence = score - threshold;
            detection.weight_index = i;
            detection.rect = rect;
            found.push_back(detection);
        }
    }
}

// Tasks run by several threads, the one with the most work first; a task
// may add more. work() returns once no task is left and no task that adds
// more is still waiting or running.
class FaceSearchQueue {
public:
    using Task = std::function<void(FaceScanner&)>;

    explicit FaceSearchQueue(int adders) : m_adders(adders) {}

    void add(double work, Task task) {
        {
            std::lock_guard lock(m_lock);
            m_ready.push_back({work, std::move(task)});
        }
        m_changed.notify_one();
    }

    // An adding task has added all it will.
    void addingDone() {
        {
            std::lock_guard lock(m_lock);
            --m_adders;
        }
        m_changed.notify_all();
    }

    void work(const FaceScanner& configuration) {
        FaceScanner scanner;
        scanner.copy_configuration(configuration);
        scanner.set_max_pyramid_levels(1);
        for (;;) {
            Task task;
            {
                std::unique_lock lock(m_lock);
                m_changed.wait(lock, [this] { return !m_ready.empty() || m_adders == 0; });
                if (m_ready.empty()) return;
                const auto largest = std::max_element(m_ready.begin(), m_ready.end(),
                                                      [](const Entry& a, const Entry& b) { return a.work < b.work; });
                task = std::move(largest->task);
                m_ready.erase(largest);
            }
            task(scanner);
        }
    }

private:
    struct Entry {
        double work;
        Task task;
    };
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Entry> m_ready;
    int m_adders;
};

// One part of a large picture's search: the grey picture at `scale`, and
// the first `mostLevels` levels of its pyramid.
struct FaceSearchPart {
    double scale;
    unsigned long mostLevels;
    QImage base;
    std::vector<dlib::array2d<unsigned char>> finer;   // levels 1…
    std::mutex foundLock;
    std::vector<dlib::rect_detection> found;
};

// The detector's own merge of one search's windows: strongest first, each
// dropped when it overlaps one already kept.
std::vector<dlib::rect_detection> faceMerged(const FaceModels& models, std::vector<dlib::rect_detection> windows) {
    std::sort(windows.begin(), windows.end(), [](const dlib::rect_detection& a, const dlib::rect_detection& b) {
        if (a.detection_confidence != b.detection_confidence) return a.detection_confidence > b.detection_confidence;
        if (a.weight_index != b.weight_index) return a.weight_index < b.weight_index;
        if (a.rect.top() != b.rect.top()) return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    const dlib::test_box_overlap& overlaps = models.detector.get_overlap_tester();
    std::vector<dlib::rect_detection> kept;
    for (const dlib::rect_detection& window : windows) {
        const bool covered = std::any_of(kept.begin(), kept.end(), [&](const dlib::rect_detection& other) {
            return overlaps(window.rect, other.rect);
        });
        if (!covered) kept.push_back(window);
    }
    return kept;
}

// Faces in `image`, strongest first. The detector scans a pyramid of the
// picture, each level 5/6 the size of the one before. A large picture is
// searched as four parts of that work, as the detector would search each
// of them alone: its finest level, the next (on the picture at 5/6 of its
// size), the two after (at (5/6)²), and the rest (at (5/6)⁴, all levels).
// The levels, cut into strips of about equal work where they are wide, are
// scanned on several threads at once; each part's windows are merged as the
// detector merges its own, and then overlapping finds of different parts.
std::vector<dlib::rectangle> findFaceBoxes(FaceModels& models, const QImage& image) {
    const bool large = qint64(image.width()) * image.height() >= faceSplitSearchPixels;
    const QImage grey = GreyImage::of(image, large ? faceSearchThreads() : 1);
    std::vector<dlib::rect_detection> found;
    if (!large) {
        models.detector(faceGreyImage(grey), found, faceDetectionThreshold);
    } else {
        const FaceScanner& configuration = models.detector.get_scanner();
        FaceSearchPart parts[] = {{1.0, 1, {}, {}, {}, {}},
                                  {5.0 / 6.0, 1, {}, {}, {}, {}},
                                  {25.0 / 36.0, 2, {}, {}, {}, {}},
                                  {625.0 / 1296.0, configuration.get_max_pyramid_levels(), {}, {}, {}, {}}};
        const int threads = faceSearchThreads();
        // The work of each level (its pixels), for strips of about an even
        // share of the whole.
        double total = 0;
        for (const FaceSearchPart& part : parts) {
            dlib::rectangle rect(static_cast<unsigned long>(qRound(grey.width() * part.scale)),
                                 static_cast<unsigned long>(qRound(grey.height() * part.scale)));
            const unsigned long levels = faceLevelCount(configuration, rect.width(), rect.height(), part.mostLevels);
            for (unsigned long level = 0; level < levels; ++level) {
                total += double(rect.area());
                rect = FacePyramid().rect_down(rect);
            }
        }
        const double workPerStrip = total / faceSearchShares;

        FaceSearchQueue queue(int(std::size(parts)));
        for (FaceSearchPart& part : parts) {
            queue.add(std::numeric_limits<double>::max(), [&](FaceScanner&) {
                // Each level's strips are queued as soon as the level is
                // made: making the next one down takes a while.
                const auto scanLevel = [&](const FaceGreyView& picture, unsigned long level) {
                    // The levels made from another one come last: they are
                    // cut finer, so that their work spreads over the threads.
                    const double work = level == 0 ? workPerStrip : workPerStrip / 2;
                    for (const FaceStrip& strip : faceStrips(picture.columns, picture.rows, work)) {
                        queue.add(double(strip.right - strip.left) * double(picture.rows),
                                  [&models, &part, picture, level, strip](FaceScanner& scanner) {
                                      std::vector<dlib::rect_detection> windows;
                                      scanFaceStrip(models, scanner, picture, level, strip, windows);
                                      std::lock_guard lock(part.foundLock);
                                      part.found.insert(part.found.end(), windows.begin(), windows.end());
                                  });
                    }
                };
                part.base = part.scale == 1.0 ? grey : faceGreyScaled(grey, part.scale);
                const unsigned long levels =
                    faceLevelCount(configuration, part.base.width(), part.base.height(), part.mostLevels);
                part.finer.resize(levels - 1);
                scanLevel(FaceGreyView::of(part.base), 0);
                const FacePyramid pyramid;
                for (unsigned long level = 1; level < levels; ++level) {
                    if (level == 1) pyramid(FaceGreyView::of(part.base), part.finer[0]);
                    else pyramid(part.finer[level - 2], part.finer[level - 1]);
                    scanLevel(FaceGreyView::of(part.finer[level - 1]), level);
                }
                queue.addingDone();
            });
        }
        std::vector<std::thread> helpers;
        for (int i = 1; i < threads; ++i) helpers.emplace_back([&] { queue.work(configuration); });
        queue.work(configuration);
        for (std::thread& helper : helpers) helper.join();

        for (FaceSearchPart& part : parts) {
            const double backX = double(grey.width()) / part.base.width();
            const double backY = double(grey.height()) / part.base.height();
            for (dlib::rect_detection detection : faceMerged(models, std::move(part.found))) {
                const dlib::rectangle r = detection.rect;
                detection.rect =
                    dlib::rectangle(long(std::lround(r.left() * backX)), long(std::lround(r.top() * backY)),
                                    long(std::lround((r.right() + 1) * backX)) - 1,
                                    long(std::lround((r.bottom() + 1) * backY)) - 1);
                found.push_back(detection);
            }
        }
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
