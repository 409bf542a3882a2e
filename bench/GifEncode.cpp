// Ten frames of 2560 x 1440 panned across one photo, encoded as an animated
// GIF by GIFEncoder (2 threads) against ffmpeg's palettegen/paletteuse on the
// same raw frames in the same run (2 threads; skipped when ffmpeg is absent).
//
// Targets: time <= 0.5 x ffmpeg's; PSNR after a 3 x 3 blur >= ffmpeg's - 0.2 dB;
// size <= 1.1 x ffmpeg's. Cold (first call, fresh buffers) and warm figures
// are both reported.
//
//   build/bench/bench_gifencode

#include "BenchTable.h"
#include "Media/GIFEncoder.h"

#include "../tests/support/GifProbe.h"
#include "ColdWarm.h"
#include "SyntheticPhoto.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int frameWidth = 2560;
constexpr int frameHeight = 1440;
constexpr int frameCount = 10;
// 0.3 seconds a frame is 1 / 0.3 = 10/3 frames a second, the rate handed to ffmpeg below; change
// both together.
constexpr double frameDelay = 0.3;

// The input both encoders share: the frames in memory for GIFEncoder, and the same pixels in one
// headerless file for ffmpeg. The temporary folder also takes ffmpeg's output and is deleted with
// the fixture, so the fixture must outlive every run.
struct GifFixture {
    QList<QImage> frames;
    QTemporaryDir folder;
    QString rawPath;
    QString ffmpeg;

    GifFixture() {
        // Room for the whole pan: 3200 x 1800. The last frame starts at (576, 324) and ends at
        // (3136, 1764), so no copy reaches past the photo's edge.
        const QImage photo = BenchPhotos::syntheticPhoto(frameWidth + 64 * frameCount, frameHeight + 36 * frameCount);
        QFile raw(folder.filePath("frames.bgra"));
        raw.open(QIODevice::WriteOnly);
        for (int i = 0; i < frameCount; ++i) {
            // On a little-endian machine this format lies in memory as B, G, R, A, which is the
            // bgra layout ffmpeg is told to expect.
            QImage frame = photo.copy(64 * i, 36 * i, frameWidth, frameHeight)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // Row by row, exactly width x 4 bytes each, because raw video has no place for scan
            // line padding.
            for (int y = 0; y < frame.height(); ++y)
                raw.write(reinterpret_cast<const char*>(frame.constScanLine(y)), qint64(frameWidth) * 4);
            frames.append(frame);
        }
        rawPath = raw.fileName();
        ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    }
};

// Built on the first call, which both benchmarks make before their timed part, so drawing the
// photo and writing the raw file count for neither.
GifFixture& gifFixture() {
    static GifFixture fixture;
    return fixture;
}

struct Measured : ColdWarm {
    QByteArray gif;
};
// Filled by the benchmarks and read by reportGifTargets() after the run. An empty peer.gif means
// there is no ffmpeg result to compare with.
Measured ours, peer;

void BM_GIFEncoder(benchmark::State& state) {
    GifFixture& f = gifFixture();
    for (auto _ : state) {
        const std::optional<QByteArray> gif = ours.time(state, [&] { return GIFEncoder::encode(f.frames, frameDelay, 2); });
        if (!gif) {
            state.SkipWithError("encode failed");
            return;
        }
        // Stored outside the timed call; the last iteration's GIF is the one scored.
        ours.gif = *gif;
    }
    state.counters["bytes"] = double(ours.gif.size());
}

void BM_FFmpegPaletteUse(benchmark::State& state) {
    GifFixture& f = gifFixture();
    if (f.ffmpeg.isEmpty()) {
        state.SkipWithError("ffmpeg not installed");
        return;
    }
    const QString out = f.folder.filePath("ffmpeg.gif");
    for (auto _ : state) {
        QProcess process;
        peer.time(state, [&] {
            // The time covers the whole process: start, reading the raw file, encoding and writing
            // the GIF. Size, pixel format and rate must be spelled out since the input has no
            // header, and -y lets a later iteration overwrite the earlier output.
            process.start(f.ffmpeg, {"-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s",
                                 QStringLiteral("%1x%2").arg(frameWidth).arg(frameHeight), "-framerate", "10/3",
                                 "-i", f.rawPath, "-filter_threads", "2", "-filter_complex",
                                 "split[a][b];[a]palettegen[p];[b][p]paletteuse", "-threads", "2", "-f", "gif", out});
            process.waitForFinished(600000);
        });
        if (process.exitCode() != 0) {
            state.SkipWithError(process.readAllStandardError().constData());
            return;
        }
    }
    QFile file(out);
    file.open(QIODevice::ReadOnly);
    peer.gif = file.readAll();
    state.counters["bytes"] = double(peer.gif.size());
}

// 3 x 3 box blur of the RGB channels (edges clamped).
std::vector<float> blurred(const QImage& image) {
    const int w = image.width(), h = image.height();
    std::vector<float> out(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum[3] = {0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy) {
                // Clamping repeats the border pixels: at x = 0 the columns read are 0, 0 and 1.
                // There are thus nine samples everywhere, and the divisor stays 9 at the edges.
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(std::clamp(y + dy, 0, h - 1)));
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb p = row[std::clamp(x + dx, 0, w - 1)];
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                }
            }
            float* o = &out[(size_t(y) * size_t(w) + size_t(x)) * 3];
            for (int k = 0; k < 3; ++k) o[k] = sum[k] / 9.0f;
        }
    }
    return out;
}

// PSNR over all frames after the blur; 0 when the GIF does not decode.
double blurredPsnr(const QByteArray& gif, const QList<QImage>& originals) {
    const GifProbe::Decoded decoded = GifProbe::decode(gif);
    if (!decoded.ok || decoded.frames.size() != originals.size()) return 0;
    double squared = 0;
    double count = 0;
    for (qsizetype i = 0; i < originals.size(); ++i) {
        const std::vector<float> a = blurred(originals[i]);
        // A decoded frame may come in another format, and blurred() needs 32-bit pixels. It must
        // also match the original's size, as the loop below indexes both by a's length.
        const std::vector<float> b = blurred(decoded.frames[i].convertToFormat(QImage::Format_RGB32));
        for (size_t k = 0; k < a.size(); ++k) {
            const double d = double(a[k]) - double(b[k]);
            squared += d * d;
        }
        count += double(a.size());
    }
    const double mse = squared / count;
    // A mean squared error of 65.025 gives 65025 / 65.025 = 1000, so 30 dB. Identical images would
    // divide by zero and get 99 instead.
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
}

void reportGifTargets() {
    GifFixture& f = gifFixture();
    const double ourPsnr = blurredPsnr(ours.gif, f.frames);
    std::printf("\nGIF, %d frames %dx%d, 2 threads\n", frameCount, frameWidth, frameHeight);
    std::printf("  GIFEncoder: cold %.0f ms, warm %.0f ms, %lld bytes, PSNR (3x3 blur) %.2f dB\n", ours.coldMs,
                ours.warmMs, (long long)ours.gif.size(), ourPsnr);
    // Leaves before the ratios below, which would otherwise divide by ffmpeg's missing figures.
    if (peer.gif.isEmpty()) {
        std::printf("  ffmpeg: not measured (not installed)\n");
        BenchTable::printRow("GIF quality, PSNR after a 3x3 blur", ourPsnr, std::nullopt, "ffmpeg", "dB",
                             BenchTable::differenceAtLeast(-0.2));
        return;
    }
    const double peerPsnr = blurredPsnr(peer.gif, f.frames);
    BenchTable::printRow("GIF quality, PSNR after a 3x3 blur", ourPsnr, peerPsnr, "ffmpeg", "dB",
                         BenchTable::differenceAtLeast(-0.2));
    std::printf("  ffmpeg palettegen/paletteuse: cold %.0f ms, warm %.0f ms, %lld bytes, PSNR (3x3 blur) %.2f dB\n",
                peer.coldMs, peer.warmMs, (long long)peer.gif.size(), peerPsnr);
    // Warm against warm: 400 ms beside 1000 ms gives 0.40 and meets the target. The cold figures
    // are only printed.
    const double timeRatio = ours.warmMs / peer.warmMs;
    const double sizeRatio = double(ours.gif.size()) / double(peer.gif.size());
    std::printf("  time  %.2fx ffmpeg (target <= 0.50x): %s\n", timeRatio, timeRatio <= 0.5 ? "met" : "MISSED");
    std::printf("  PSNR  %+.2f dB vs ffmpeg (target >= -0.20 dB): %s\n", ourPsnr - peerPsnr,
                ourPsnr >= peerPsnr - 0.2 ? "met" : "MISSED");
    std::printf("  size  %.2fx ffmpeg (target <= 1.10x): %s\n", sizeRatio, sizeRatio <= 1.1 ? "met" : "MISSED");
}

}  // namespace

// At least two iterations are needed for a warm figure beside the cold first call.
BENCHMARK(BM_GIFEncoder)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFmpegPaletteUse)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Must precede the application object, which picks its platform plugin when constructed. A
    // platform already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    using BenchTable::Figure;
    const char* peerName = "ffmpeg palettegen/paletteuse";
    const int result = BenchTable::run(
        argc, argv,
        {{"GIF encode, 10 frames 2560x1440, warm", {"BM_GIFEncoder", "warm_ms"}, Figure{"BM_FFmpegPaletteUse", "warm_ms"},
          peerName, "ms", BenchTable::ratioAtMost(0.5)},
         {"GIF size", {"BM_GIFEncoder", "bytes"}, Figure{"BM_FFmpegPaletteUse", "bytes"}, peerName, "bytes",
          BenchTable::ratioAtMost(1.1)}});
    // Needs the GIFs and times the run above has stored. Its verdicts are only printed; the exit
    // code is the one from BenchTable::run.
    reportGifTargets();
    return result;
}
