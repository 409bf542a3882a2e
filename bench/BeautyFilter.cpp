// The beauty filter at strength 10 (σ 12) on a 24-megapixel photo (6000 ×
// 4000) with two faces, against one full-frame cv::GaussianBlur of σ 12 of
// the same pixels in the same run. Target: no slower than that blur.

#include "EffectBench.h"
#include "Media/BeautyFilterProcessor.h"
#include "Media/ImageBufferPool.h"

#include <opencv2/imgproc.hpp>

namespace {

// Built on the first call and then shared, so both benchmarks work on the same pixels and
// generating them happens once.
const QImage& beautyPhoto() {
    static const QImage photo = EffectBench::photo24MP(2);
    return photo;
}

void FullFrameGaussianBlur(benchmark::State& state) {
    const QImage& photo = beautyPhoto();
    static QImage target = ImageBufferPool::image(photo.size(), photo.format());
    // Wraps the photo's pixels without copying. cv::Mat takes only a non-const pointer, hence the
    // cast; the blur just reads from it.
    const cv::Mat from(photo.height(), photo.width(), CV_8UC4, const_cast<uchar*>(photo.constBits()),
                       size_t(photo.bytesPerLine()));
    // Already has the source's size and type, so OpenCV writes into this buffer instead of
    // allocating one in each timed run.
    cv::Mat to(target.height(), target.width(), CV_8UC4, target.bits(), size_t(target.bytesPerLine()));
    // An empty size lets OpenCV derive the kernel from sigma: for 8-bit pixels 12 · 3 · 2 + 1 = 73
    // on a side.
    cv::GaussianBlur(from, to, cv::Size(0, 0), 12.0);   // warm
    EffectBench::timed(state, QStringLiteral("gaussian"), [&] { cv::GaussianBlur(from, to, cv::Size(0, 0), 12.0); });
}

void BeautyTwoFacesOn24MP(benchmark::State& state) {
    const QImage& photo = beautyPhoto();
    // An equal cache key means the same image data came back unfiltered, and timing that would
    // flatter the filter. The call also warms the filter up.
    if (BeautyFilterProcessor::apply(photo, 10).cacheKey() == photo.cacheKey()) {
        state.SkipWithError("no face was found");
        return;
    }
    EffectBench::timed(state, QStringLiteral("beauty"), [&] {
        const QImage result = BeautyFilterProcessor::apply(photo, 10);
        benchmark::DoNotOptimize(result.constBits());
    });
}

}  // namespace

BENCHMARK(FullFrameGaussianBlur)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BeautyTwoFacesOn24MP)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    return EffectBench::run(argc, argv, [] {
        // Both keys repeat the labels passed to timed() above.
        EffectBench::printRelative("beauty, 24 MP, two faces", QStringLiteral("beauty"), QStringLiteral("gaussian"), 1.0,
                                   "cv::GaussianBlur of the whole photo, sigma 12");
    });
}
