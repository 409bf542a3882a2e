// The platform's person segmentation (the installed network) on OpenCV's two
// threads: the mask of a 1920 × 1080 photo (target ≤ 150 ms) and of a
// 6000 × 4000 DSLR still (≤ 400 ms), and the memory the network takes at its
// peak while it loads and masks the still (≤ 300 MB). Peer, on the same
// 1920 × 1080 photo in the same run: OpenCV's GrabCut seeded by the face box
// (the box around the head and shoulders below it, five iterations), the
// classical way to cut a person out without a network.

#include "BenchMovies.h"
#include "EffectBench.h"
#include "Platform/FaceDetector.h"
#include "Platform/PersonSegmentation.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// The portrait at the frame's height, centred, on a grey wall.
QImage framedPortrait(QSize size) {
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(QColor(150, 156, 160));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int side = size.height();
    painter.drawImage(QRect((size.width() - side) / 2, 0, side, side), EffectBench::astronaut());
    painter.end();
    return photo;
}

const QImage& hdPhoto() {
    static const QImage photo = framedPortrait(QSize(1920, 1080));
    return photo;
}

const QImage& dslrPhoto() {
    static const QImage photo = EffectBench::photo24MP(1);
    return photo;
}

double networkPeakMegabytes = 0;

void MaskOf1080pPhoto(benchmark::State& state) {
    if (!PersonSegmentation::preload()) {
        state.SkipWithError("person-segmentation.onnx is not installed (scripts/setup)");
        return;
    }
    EffectBench::timed(state, QStringLiteral("mask1080"), [] {
                           const std::optional<QImage> mask = PersonSegmentation::personMask(hdPhoto());
                           benchmark::DoNotOptimize(mask->constBits());
                       });
}

void MaskOfDslrStill(benchmark::State& state) {
    const QImage& photo = dslrPhoto();
    // The network's peak: loading it anew and masking the still, above what
    // the process holds with the photo already made.
    PersonSegmentation::resetForTesting({});
    BenchMovies::resetPeakResident();
    const double before = BenchMovies::residentMegabytes();
    if (!PersonSegmentation::preload() || !PersonSegmentation::personMask(photo)) {
        state.SkipWithError("person-segmentation.onnx is not installed (scripts/setup)");
        return;
    }
    networkPeakMegabytes = BenchMovies::peakResidentMegabytes() - before;
    EffectBench::timed(state, QStringLiteral("maskDslr"), [&] {
                           const std::optional<QImage> mask = PersonSegmentation::personMask(photo);
                           benchmark::DoNotOptimize(mask->constBits());
                       });
    state.counters["network_peak_mb"] = networkPeakMegabytes;
}

void GrabCutOf1080pPhoto(benchmark::State& state) {
    const QImage& photo = hdPhoto();
    const QList<QRectF> faces = FaceDetector::detectRectangles(photo);
    if (faces.isEmpty()) {
        state.SkipWithError("no face was found");
        return;
    }
    // Normalised, origin bottom left: to pixels, origin top left; then three
    // face widths wide from the top of the head to the bottom of the frame.
    const QRectF face = faces.first();
    const double width = face.width() * photo.width();
    const double top = (1.0 - face.y() - face.height()) * photo.height();
    const double centre = face.center().x() * photo.width();
    const cv::Rect subject =
        cv::Rect(int(centre - 1.5 * width), int(top - 0.3 * width), int(3 * width), photo.height()) &
        cv::Rect(0, 0, photo.width(), photo.height());
    const cv::Mat bgra(photo.height(), photo.width(), CV_8UC4, const_cast<uchar*>(photo.constBits()),
                       size_t(photo.bytesPerLine()));
    cv::Mat bgr;
    cv::Mat mask;
    cv::Mat backgroundModel;
    cv::Mat foregroundModel;
    EffectBench::timed(state, QStringLiteral("grabcut1080"), [&] {
                           cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
                           cv::grabCut(bgr, mask, subject, backgroundModel, foregroundModel, 5, cv::GC_INIT_WITH_RECT);
                           benchmark::DoNotOptimize(mask.data);
                       });
}

}  // namespace

BENCHMARK(MaskOf1080pPhoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(MaskOfDslrStill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(GrabCutOf1080pPhoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    cv::setNumThreads(2);
    return EffectBench::run(argc, argv, [] {
        EffectBench::printAbsolute("person mask, 1920x1080, 2 threads", QStringLiteral("mask1080"), 150);
        EffectBench::printAbsolute("person mask, 6000x4000, 2 threads", QStringLiteral("maskDslr"), 400);
        const double ms = EffectBench::medianMs(QStringLiteral("mask1080"));
        const double peerMs = EffectBench::medianMs(QStringLiteral("grabcut1080"));
        std::printf("person mask vs GrabCut, 1920x1080: %.1f ms vs %.1f ms, ratio %.3f\n", ms, peerMs,
                    peerMs > 0 ? ms / peerMs : 0.0);
        BenchTable::printRow(
            "person mask vs GrabCut, 1920x1080",
            EffectBench::medianFigure(QStringLiteral("mask1080")),
                                      EffectBench::medianFigure(QStringLiteral("grabcut1080")),
                                                                "cv::grabCut seeded by the face box, 5 iterations",
                                                                "ms", BenchTable::reportedOnly());
        std::printf("person network peak memory: %.1f MB (target <= 300 MB) %s\n", networkPeakMegabytes,
                    networkPeakMegabytes <= 300 ? "ok" : "MISSED");
        BenchTable::printRow("person network peak memory",
                             networkPeakMegabytes > 0 ? std::optional(networkPeakMegabytes) : std::nullopt,
                             std::nullopt, "", "MB", BenchTable::atMost(300));
    });
}
