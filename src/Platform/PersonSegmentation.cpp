/*
 * Turns a photo into a grey person mask with one ONNX network shared by the whole process. The
 * photo is resized to a 256×256 RGB square, written as three float planes into a kept input blob
 * and run through the network; the probabilities then become bytes scaled to the photo's size. One
 * lock covers loading and the flags, the other gives a single prediction at a time the blob and
 * the network. Where both are held, the prediction lock is taken first.
 */
#include "PersonSegmentation.h"

#include "Core/AppPaths.h"
#include "Core/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>
#include <mutex>

#ifndef VQ_INSTALL_PREFIX
#define VQ_INSTALL_PREFIX "/usr/local"
#endif

namespace {

struct SegmentationState {
    std::mutex lock;  // guards the fields below and the loading
    std::unique_ptr<cv::dnn::Net> network;
    bool unavailable = false;  // missing, broken or failed to run: final
    bool warmedUp = false;
    std::optional<QStringList> folders;  // set by tests
    int loads = 0;
    int warmUps = 0;

    // One prediction at a time, with the input blob kept between them.
    std::mutex predictLock;
    cv::Mat input;
};

SegmentationState& segmentationState() {
    // Never deleted, so no static destructor can take the locks and the network from a thread
    // still predicting at exit.
    static SegmentationState* state = new SegmentationState;
    return *state;
}

QString oneLineOf(const char* text) { return QString::fromUtf8(text).simplified(); }

cv::dnn::Net* segmentationNetwork() {
    SegmentationState& state = segmentationState();
    // Held through the whole load, so concurrent first callers wait for one load instead of
    // starting their own.
    std::lock_guard guard(state.lock);
    if (state.network) return state.network.get();
    if (state.unavailable) return nullptr;
    const QStringList folders = state.folders.value_or(PersonSegmentation::modelFolders());
    QString path;
    // The first folder that has the file wins; if that file is broken, the next folder is not
    // tried.
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(PersonSegmentation::modelFileName);
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    // Set before anything can fail, so each failure return below leaves it recorded and later
    // calls do not search again.
    state.unavailable = true;  // until the network has loaded
    if (path.isEmpty()) {
        DebugLog::log(QStringLiteral("DEBUG: person segmentation model not found in ") +
                                     folders.join(QStringLiteral(", ")));
        return nullptr;
    }
    // Counts attempts, so a load that throws is included.
    ++state.loads;
    try {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(QFile::encodeName(path).toStdString());
        if (net.empty())
            throw cv::Exception(cv::Error::StsError, "the network is empty", "readNetFromONNX", __FILE__, __LINE__);
        state.network = std::make_unique<cv::dnn::Net>(std::move(net));
    } catch (const std::exception& error) {
        DebugLog::log(QStringLiteral("DEBUG: person segmentation model failed to load: ") + oneLineOf(error.what()));
        return nullptr;
    }
    state.unavailable = false;
    return state.network.get();
}

// Runs the network on the state's input blob (under predictLock): the
// probabilities, or nothing. A network that fails once is given up for the
// process, with one log line.
std::optional<cv::Mat> segmentationForward(SegmentationState& state, cv::dnn::Net& net) {
    constexpr std::size_t values = std::size_t(PersonSegmentation::side) * PersonSegmentation::side;
    QString failure;
    try {
        net.setInput(state.input, "input");
        cv::Mat output = net.forward("mask");
        // Only the total of 65536 floats matters, so a 1×1×256×256 output passes too. The caller
        // reads it as one flat array, hence the clone when the rows are not contiguous.
        if (output.total() >= values && output.depth() == CV_32F)
            return output.isContinuous() ? output : output.clone();
        failure = QStringLiteral("the output holds %1 values").arg(output.total());
    } catch (const std::exception& error) {
        failure = oneLineOf(error.what());
    }
    // Taken while the caller holds predictLock, the same order as in resetForTesting(); the
    // reverse order elsewhere could deadlock.
    std::lock_guard guard(state.lock);
    if (!state.unavailable) DebugLog::log(QStringLiteral("DEBUG: person segmentation failed: ") + failure);
    state.unavailable = true;
    return std::nullopt;
}

cv::Mat& segmentationInput(SegmentationState& state) {
    const int shape[] = {1, 3, PersonSegmentation::side, PersonSegmentation::side};
    // create() keeps the memory when shape and type already match, so the blob still holds the
    // previous input until it is overwritten.
    state.input.create(4, shape, CV_32F);
    return state.input;
}

// The photo stretched to the network's square as 8-bit RGB (its aspect is
// not kept), read in place where its format allows.
cv::Mat squareOf(const QImage& photo) {
    const cv::Size square(PersonSegmentation::side, PersonSegmentation::side);
    const auto resized = [&](const cv::Mat& from, int toRgb) {
        cv::Mat small;
        // A 4000×3000 photo is averaged over areas, which avoids the aliasing of linear sampling;
        // a 200×150 one is enlarged linearly.
        const bool shrinking = from.cols > square.width || from.rows > square.height;
        cv::resize(from, small, square, 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
        if (toRgb < 0) return small;
        cv::Mat rgb;
        cv::cvtColor(small, rgb, toRgb);
        return rgb;
    };
    // Wraps the image's memory without a copy, so the Mat must not outlive the image. The stride
    // is passed because QImage pads rows to 4 bytes: 5 RGB888 pixels take 15 bytes, but the rows
    // are 16 apart.
    const auto matOf = [](const QImage& image, int type) {
        return cv::Mat(image.height(), image.width(), type, const_cast<uchar*>(image.constBits()),
                       size_t(image.bytesPerLine()));
    };
    switch (photo.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:  // B, G, R, A in memory
            return resized(matOf(photo, CV_8UC4), cv::COLOR_BGRA2RGB);
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
            return resized(matOf(photo, CV_8UC4), cv::COLOR_RGBA2RGB);
        case QImage::Format_RGB888:
            return resized(matOf(photo, CV_8UC3), -1);  // R, G, B already
        case QImage::Format_Grayscale8:
            return resized(matOf(photo, CV_8UC1), cv::COLOR_GRAY2RGB);
        // Each side is limited to 1024, so 4000×300 becomes 1024×300 before the format conversion.
        default: {
            // Any other format: converted at a bounded size first.
            const QImage small =
                photo
                    .scaled(std::min(photo.width(), 4 * square.width), std::min(photo.height(), 4 * square.height),
                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (small.isNull()) return {};
            return resized(matOf(small, CV_8UC4), cv::COLOR_BGRA2RGB);
        }
    }
}

}  // namespace

QStringList PersonSegmentation::modelFolders() {
    return {AppPaths::vorquillaneSupport() +
            QStringLiteral("/models"), QStringLiteral(VQ_INSTALL_PREFIX "/share/vorquillane/models")};
}

bool PersonSegmentation::preload() {
    cv::dnn::Net* net = segmentationNetwork();
    if (!net) return false;
    SegmentationState& state = segmentationState();
    {
        std::lock_guard guard(state.lock);
        if (state.warmedUp) return true;
        // Set before the prediction runs, so a single caller does the warm-up and others return
        // without waiting for it.
        state.warmedUp = true;
        ++state.warmUps;
    }
    std::lock_guard predicting(state.predictLock);
    // The kept blob may hold an earlier photo or uninitialised memory; zeros make it a black
    // picture.
    segmentationInput(state).setTo(0);
    return segmentationForward(state, *net).has_value();
}

std::optional<QImage> PersonSegmentation::personMask(const QImage& photo) {
    if (photo.isNull() || photo.width() <= 0 || photo.height() <= 0) return std::nullopt;
    cv::dnn::Net* net = segmentationNetwork();
    if (!net) return std::nullopt;
    // Done before predictLock is taken, so several photos can be resized at once and only the work
    // on the shared blob and network queues.
    const cv::Mat rgb = squareOf(photo);
    if (rgb.empty()) return std::nullopt;

    SegmentationState& state = segmentationState();
    cv::Mat grey(side, side, CV_8U);
    {
        std::lock_guard predicting(state.predictLock);
        cv::Mat& input = segmentationInput(state);
        constexpr std::size_t plane = std::size_t(side) * side;
        // The planes lie one after another. Pixel x = 2, y = 1 has i = 258: row bytes 6, 7 and 8
        // go to floats 258, 65794 and 131330.
        float* red = input.ptr<float>();
        float* green = red + plane;
        float* blue = green + plane;
        for (int y = 0; y < side; ++y) {
            const uchar* row = rgb.ptr<uchar>(y);
            for (int x = 0; x < side; ++x) {
                const std::size_t i = std::size_t(y) * side + std::size_t(x);
                red[i] = float(row[3 * x]) / 255.0f;
                green[i] = float(row[3 * x + 1]) / 255.0f;
                blue[i] = float(row[3 * x + 2]) / 255.0f;
            }
        }
        // The output may share the network's memory, so it is turned into bytes before predictLock
        // is released.
        const std::optional<cv::Mat> output = segmentationForward(state, *net);
        if (!output) return std::nullopt;
        // Probability to a byte; anything not a number counts as background.
        const float* value = output->ptr<float>();
        for (int y = 0; y < side; ++y) {
            uchar* row = grey.ptr<uchar>(y);
            for (int x = 0; x < side; ++x) {
                const float p = value[std::size_t(y) * side + std::size_t(x)];
                // Adding 0.5 rounds to the nearest byte: p = 0.5 gives 127.5 + 0.5 = 128. Values
                // from 1 up become 255 instead of overflowing the byte.
                row[x] = uchar(p > 0.0f ? (p < 1.0f ? int(p * 255.0f + 0.5f) : 255) : 0);
            }
        }
    }

    QImage mask(photo.size(), QImage::Format_Grayscale8);
    if (mask.isNull()) return std::nullopt;
    // Wraps the mask's own pixels. It already has the target size and type, so resize() writes
    // into it rather than allocating another buffer.
    cv::Mat to(mask.height(), mask.width(), CV_8U, mask.bits(), size_t(mask.bytesPerLine()));
    const bool shrinking = mask.width() < side || mask.height() < side;
    cv::resize(grey, to, to.size(), 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
    return mask;
}

void PersonSegmentation::resetForTesting(const QStringList& folders) {
    SegmentationState& state = segmentationState();
    std::lock_guard predicting(state.predictLock);
    std::lock_guard guard(state.lock);
    state.network.reset();
    state.unavailable = false;
    state.warmedUp = false;
    // An empty list is stored as no value; stored as a list, it would make segmentationNetwork()
    // search no folder at all.
    state.folders = folders.isEmpty() ? std::nullopt : std::optional<QStringList>(folders);
    state.loads = state.warmUps = 0;
}

int PersonSegmentation::loadCount() {
    std::lock_guard guard(segmentationState().lock);
    return segmentationState().loads;
}

int PersonSegmentation::warmUpCount() {
    std::lock_guard guard(segmentationState().lock);
    return segmentationState().warmUps;
}
