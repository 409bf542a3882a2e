// The live frame enhancer on a 960 × 640 live-view frame (doubled to 1920 ×
// 1280 and sharpened), on one thread, against the same steps written plainly
// with OpenCV on one thread (to linear floats, cv::resize with Lanczos,
// cv::GaussianBlur σ 2, cv::addWeighted, back to sRGB bytes). Targets: at
// most 40 ms, and at most half the plain chain.

#include "EffectBench.h"
#include "Media/LiveFrameEnhancer.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

const QImage& enhancerFrame() {
    static const QImage frame = EffectBench::astronaut().scaled(960, 640, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return frame;
}

void EnhanceFrame960x640(benchmark::State& state) {
    benchmark::DoNotOptimize(LiveFrameEnhancer::enhanceNow(enhancerFrame()));   // warm
    EffectBench::timed(state, QStringLiteral("enhancer"), [] {
        const QImage result = LiveFrameEnhancer::enhanceNow(enhancerFrame());
        benchmark::DoNotOptimize(result.constBits());
    });
}

void PlainOpenCVChain960x640(benchmark::State& state) {
    cv::setNumThreads(1);
    cv::Mat toLinear(1, 256, CV_32F);
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        toLinear.at<float>(i) = float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    const QImage& frame = enhancerFrame();
    const cv::Mat bytes(frame.height(), frame.width(), CV_8UC4, const_cast<uchar*>(frame.constBits()),
                        size_t(frame.bytesPerLine()));
    cv::Mat linear, up, blurred, sharp, encoded, out;
    const auto chain = [&] {
        cv::Mat lut4;
        cv::merge(std::vector<cv::Mat>(4, toLinear), lut4);
        cv::LUT(bytes, lut4, linear);
        cv::resize(linear, up, cv::Size(), 2.0, 2.0, cv::INTER_LANCZOS4);
        cv::GaussianBlur(up, blurred, cv::Size(0, 0), 2.0);
        cv::addWeighted(up, 1.7, blurred, -0.7, 0.0, sharp);
        cv::max(sharp, 0.0, sharp);
        cv::pow(sharp, 1.0 / 2.4, encoded);
        encoded.convertTo(out, CV_8UC4, 255.0 * 1.055, -0.055 * 255.0);
    };
    chain();   // warm
    EffectBench::timed(state, QStringLiteral("opencv"), [&] {
        chain();
        benchmark::DoNotOptimize(out.data);
    });
    cv::setNumThreads(-1);
}

}  // namespace

BENCHMARK(EnhanceFrame960x640)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(PlainOpenCVChain960x640)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char** argv) {
    return EffectBench::run(argc, argv, [] {
        EffectBench::printAbsolute("enhancer 960x640, one thread", QStringLiteral("enhancer"), 40);
        EffectBench::printRelative("enhancer against the plain OpenCV chain", QStringLiteral("enhancer"),
                                   QStringLiteral("opencv"), 0.5);
    });
}
