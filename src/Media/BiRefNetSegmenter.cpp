/*
 * Runs a segmentation network over a photo and turns its output into a grey mask of the requested
 * size. mask() and preload() both get the network from segmenterModel(), which loads it on first
 * demand and remembers success or failure for the whole process. Two mutexes split the shared
 * state: `lock` covers loading, flags and counters, while `predictLock` covers the input blob and
 * the forward pass. preload() runs one prediction on a blank input ahead of the first photo. A
 * failure surfaces as an empty optional, which lets the caller turn to another source of masks.
 */
#include "BiRefNetSegmenter.h"

#include "Core/AppPaths.h"
#include "Core/DebugLog.h"
#include "EffectPixels.h"
#include "ImageBufferPool.h"
#include "Platform/PersonSegmentation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <memory>
#include <mutex>

#ifndef VQ_INSTALL_PREFIX
// Must be a string literal, since modelFolders() joins it to the rest of the path at compile time.
#define VQ_INSTALL_PREFIX "/usr/local"
#endif

namespace {

struct SegmenterState {
    std::mutex lock;   // guards the fields below and the loading
    std::unique_ptr<cv::dnn::Net> cachedModel;
    // Sticky: once set, later calls return without searching the disk again, so a model file added
    // afterwards is not noticed until resetForTesting() clears it.
    bool loadFailed = false;
    bool warmedUp = false;
    // Unset means modelFolders(); a set but empty list means there is nowhere to look, so loading
    // fails.
    std::optional<QStringList> folders;   // set by tests
    // A missing file leaves lookups at 1 and loads at 0; a file that cannot be read as a network
    // leaves both at 1 and warmUps at 0.
    int lookups = 0;
    int loads = 0;
    int warmUps = 0;

    // One prediction at a time, with the input blob kept between them.
    std::mutex predictLock;
    cv::Mat input;
};

SegmenterState& segmenterState() {
    static SegmenterState* state = new SegmenterState;
    return *state;
}

// Collapses line breaks and runs of spaces so that a multi-line OpenCV message takes one log line.
QString oneLineOf(const char* text) {
    return QString::fromUtf8(text).simplified();
}

cv::dnn::Net* segmenterModel() {
    SegmenterState& state = segmenterState();
    // Held through the whole load, so threads that arrive together wait for one load instead of
    // each starting their own.
    std::lock_guard guard(state.lock);
    if (state.cachedModel) return state.cachedModel.get();
    if (state.loadFailed) return nullptr;
    ++state.lookups;
    QString path;
    // The first folder holding the file wins. If that file then fails to load, the next folder is
    // not tried.
    for (const QString& folder : state.folders.value_or(BiRefNetSegmenter::modelFolders())) {
        const QString candidate = QDir(folder).filePath(BiRefNetSegmenter::modelFileName);
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        state.loadFailed = true;
        return nullptr;
    }
    ++state.loads;
    try {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(QFile::encodeName(path).toStdString());
        // Thrown inside the try so that an empty network takes the same path as a parse error:
        // logged and marked as failed.
        if (net.empty()) throw cv::Exception(cv::Error::StsError, "the network is empty", "readNetFromONNX", __FILE__, __LINE__);
        state.cachedModel = std::make_unique<cv::dnn::Net>(std::move(net));
    } catch (const std::exception& error) {
        DebugLog::log(QStringLiteral("DEBUG: BiRefNet model failed to load: ") + oneLineOf(error.what()));
        state.loadFailed = true;
        return nullptr;
    }
    return state.cachedModel.get();
}

// The caller must hold predictLock. create() allocates when the shape or type differs, so later
// calls reuse the memory and still see the previous run's values; each caller has to overwrite the
// whole blob.
cv::Mat& segmenterInput(SegmenterState& state) {
    const int shape[] = {1, 3, BiRefNetSegmenter::side, BiRefNetSegmenter::side};
    state.input.create(4, shape, CV_32F);
    return state.input;
}

// Runs the network on the input blob; the logits, or nothing on failure.
std::optional<cv::Mat> segmenterForward(cv::dnn::Net& net, const cv::Mat& input) {
    try {
        net.setInput(input, "image");
        cv::Mat output = net.forward("mask_logits");
        // mask() reads side × side floats through a raw pointer, so a smaller output or another
        // element type must be refused here.
        if (output.total() < std::size_t(BiRefNetSegmenter::side) * BiRefNetSegmenter::side ||
            output.depth() != CV_32F)
            return std::nullopt;
        return output;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

QStringList BiRefNetSegmenter::modelFolders() {
    return {AppPaths::vorquillaneSupport() + QStringLiteral("/models"),
            QStringLiteral(VQ_INSTALL_PREFIX "/share/vorquillane/models")};
}

bool BiRefNetSegmenter::preload() {
    // The platform's segmentation answers whenever this model gives no mask:
    // it is warmed up with it, once.
    PersonSegmentation::preload();
    cv::dnn::Net* net = segmenterModel();
    if (!net) return false;
    SegmenterState& state = segmenterState();
    {
        // The flag is set before the prediction runs and the lock is released first, so a second
        // preload() returns true at once and the counters can be read while the warm-up is still
        // going.
        std::lock_guard guard(state.lock);
        if (state.warmedUp) return true;
        state.warmedUp = true;
        ++state.warmUps;
    }
    std::lock_guard predicting(state.predictLock);
    cv::Mat& input = segmenterInput(state);
    // The blob may hold fresh memory or an earlier photo's values.
    input.setTo(0);
    segmenterForward(*net, input);   // outcome ignored
    return true;
}

std::optional<QImage> BiRefNetSegmenter::mask(const QImage& photo, QSize extent) {
    cv::dnn::Net* net = segmenterModel();
    if (!net || photo.isNull() || extent.isEmpty()) return std::nullopt;

    // The photo stretched to the network's square (its aspect is not kept).
    const QImage source = EffectPixels::workingImage(photo);
    const EffectPixels::PixelLayout layout = *EffectPixels::layoutOf(source.format());
    const cv::Mat from(source.height(), source.width(), CV_8UC4, const_cast<uchar*>(source.constBits()),
                       size_t(source.bytesPerLine()));
    cv::Mat square;
    // Area averaging needs both sides to shrink; if either one has to grow, cubic interpolation is
    // used for both.
    const bool shrinking = source.width() >= side && source.height() >= side;
    cv::resize(from, square, cv::Size(side, side), 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_CUBIC);

    SegmenterState& state = segmenterState();
    cv::Mat logits;
    {
        std::lock_guard predicting(state.predictLock);
        cv::Mat& input = segmenterInput(state);
        // The blob is planar: the whole red plane, then green, then blue, unlike the photo's
        // interleaved pixels.
        constexpr std::size_t plane = std::size_t(side) * side;
        float* red = input.ptr<float>();
        float* green = red + plane;
        float* blue = green + plane;
        const float mean[3] = {0.485f, 0.456f, 0.406f};
        const float deviation[3] = {0.229f, 0.224f, 0.225f};
        for (int y = 0; y < side; ++y) {
            const uchar* row = square.ptr<uchar>(y);
            for (int x = 0; x < side; ++x) {
                const uchar* pixel = row + 4 * x;
                const std::size_t i = std::size_t(y) * side + std::size_t(x);
                // Scales the byte to 0…1, then shifts and divides per channel: red 255 becomes (1
                // − 0.485) ÷ 0.229 ≈ 2.25 and red 0 about −2.12. Picking bytes through the layout
                // keeps the planes right for any channel order.
                red[i] = (float(pixel[layout.r]) / 255.0f - mean[0]) / deviation[0];
                green[i] = (float(pixel[layout.g]) / 255.0f - mean[1]) / deviation[1];
                blue[i] = (float(pixel[layout.b]) / 255.0f - mean[2]) / deviation[2];
            }
        }
        std::optional<cv::Mat> output = segmenterForward(*net, input);
        if (!output) {
            DebugLog::log(QStringLiteral("DEBUG: BiRefNet prediction failed"));
            return std::nullopt;
        }
        // The loop below indexes the values as one flat run, so rows with gaps between them are
        // packed first.
        logits = output->isContinuous() ? *output : output->clone();
    }

    // Sigmoid to a byte: the integer part of 255 ÷ (1 + e^−x).
    cv::Mat grey(side, side, CV_8U);
    const float* value = logits.ptr<float>();
    for (int y = 0; y < side; ++y) {
        uchar* row = grey.ptr<uchar>(y);
        for (int x = 0; x < side; ++x) {
            // A logit of 0 gives 127.5 and is stored as 127; 2 gives about 224.6, stored as 224. A
            // very negative one overflows exp() to infinity and gives 0.
            const float weight = 255.0f / (1.0f + std::exp(-value[std::size_t(y) * side + std::size_t(x)]));
            // NaN fails both comparisons and becomes 0, so it never reaches the conversion to int.
            row[x] = uchar(weight >= 255.0f ? 255 : weight > 0.0f ? int(weight) : 0);
        }
    }

    QImage result = ImageBufferPool::image(extent, QImage::Format_Grayscale8);
    if (result.isNull()) return std::nullopt;
    cv::Mat to(result.height(), result.width(), CV_8U, result.bits(), size_t(result.bytesPerLine()));
    // Stretching the square to `extent` undoes the earlier distortion when `extent` has the
    // photo's proportions.
    cv::resize(grey, to, to.size(), 0, 0, cv::INTER_LINEAR);
    return result;
}

// Destroys the cached network, to which segmenterModel() hands out plain pointers, so no mask() or
// preload() may be running. The input blob is kept, as its shape does not depend on the folders.
void BiRefNetSegmenter::resetForTesting(const QStringList& folders) {
    SegmenterState& state = segmenterState();
    std::lock_guard guard(state.lock);
    state.cachedModel.reset();
    state.loadFailed = false;
    state.warmedUp = false;
    state.folders = folders;
    state.lookups = state.loads = state.warmUps = 0;
}

int BiRefNetSegmenter::lookupCount() {
    std::lock_guard guard(segmenterState().lock);
    return segmenterState().lookups;
}

int BiRefNetSegmenter::loadCount() {
    std::lock_guard guard(segmenterState().lock);
    return segmenterState().loads;
}

int BiRefNetSegmenter::warmUpCount() {
    std::lock_guard guard(segmenterState().lock);
    return segmenterState().warmUps;
}
