// A 1200 x 1800-unit print template at scale 2 (2400 x 3600 pixels) with four
// rounded photo slots filled from 1080p shots, against the least any
// compositor must do: a fill and four smooth drawImage calls into a reused
// canvas. Then the composite as JPEG at quality 0.9: TurboJPEG
// (PhotoExporter) against QImageWriter.
//
// Targets: compose <= 2.5 x the fill-and-draw peer; TurboJPEG <= 0.6 x
// QImageWriter. Cold (first call, fresh canvases) and warm figures are both
// reported.
//
//   build/bench/bench_compositetemplate

#include "BenchTable.h"
#include "Media/PhotoExporter.h"
#include "Media/TemplateCompositor.h"

#include "ColdWarm.h"
#include "SyntheticPhoto.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Inputs shared by the compose run and its peer, so both fill the same slots from the same shots.
// The slots exist twice: in template units inside `design`, and in pixels in `slotRects`, since
// the peer draws without the compositor. `shots[i]` belongs to `slotRects[i]`.
struct CompositeFixture {
    RemoteTemplate design;
    QList<QImage> shots;
    QList<QRectF> slotRects;   // pixels

    CompositeFixture() {
        design.id = QStringLiteral("bench");
        design.width = 1200;
        design.height = 1800;
        design.backgroundColor = QStringLiteral("#F4EFE6");
        for (int i = 0; i < 4; ++i) {
            // Tops fall at 60, 490, 920 and 1350 units, leaving 30 between slots; the last ends at
            // 1750, inside the 1800-unit page.
            RemoteTemplateElement slot = RemoteTemplateElement::newPhotoSlot(60, 60 + 430.0 * i, 1080, 400, i);
            // Setting NORADIUS, even to an empty value, keeps the radius that newPhotoSlot gave.
            if (!qEnvironmentVariableIsSet("NORADIUS")) slot.radius = 40;
            design.elements.append(slot);
            // The factor 2 must equal the scale passed to compose(): slot 0 becomes 2160 × 800
            // pixels at (120, 120).
            slotRects.append(QRectF(slot.x * 2, slot.y * 2, slot.w * 2, slot.h * 2));
        }
        // The spare 300 × 200 pixels give the crops below room to shift: the last starts at (180,
        // 120) and ends at (2100, 1200), within 2220 × 1280.
        const QImage photo = BenchPhotos::syntheticPhoto(1920 + 300, 1080 + 200);
        for (int i = 0; i < 4; ++i)
            shots.append(photo.copy(60 * i, 40 * i, 1920, 1080).convertToFormat(QImage::Format_RGB32));
    }
};

// Built on the first call, which each caller makes before its timed loop, so making the photo
// never counts in a figure.
CompositeFixture& compositeFixture() {
    static CompositeFixture fixture;
    return fixture;
}

// Filled by the benchmarks and read by reportCompositeTargets() after the run, so they have to
// outlive the benchmark functions.
ColdWarm composeTiming, peerTiming, turboTiming, writerTiming;
qsizetype turboBytes = 0, writerBytes = 0;

void BM_TemplateCompose(benchmark::State& state) {
    CompositeFixture& f = compositeFixture();
    for (auto _ : state) {
        const std::optional<QImage> composite =
            composeTiming.time(state, [&] { return TemplateCompositor::compose(f.design, f.shots, {}, 2); });
        if (!composite) {
            state.SkipWithError("compose failed");
            return;
        }
    }
}

// The canvas is allocated once, outside the loop, at the template's size times 2. The first fill
// also pays for touching its fresh memory, which shows up in the cold figure.
void BM_FillAndDrawPeer(benchmark::State& state) {
    CompositeFixture& f = compositeFixture();
    QImage canvas(2400, 3600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        peerTiming.time(state, [&] {
            canvas.fill(QColor(0xF4, 0xEF, 0xE6));
            // The painter is destroyed as the lambda returns, so finishing the drawing is timed
            // too.
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            for (qsizetype i = 0; i < f.shots.size(); ++i) {
                const QImage& shot = f.shots[i];
                const QRectF& rect = f.slotRects[i];
                // Crops the shot to the slot's shape, centred vertically: a 1920-wide shot in a
                // 2160 × 800 slot uses 1920 × 800 / 2160 = 711 rows, starting at about row 184.
                // This works only while the slot is proportionally wider than the shot.
                const double height = shot.width() * rect.height() / rect.width();
                painter.drawImage(rect, shot, QRectF(0, (shot.height() - height) / 2, shot.width(), height));
            }
        });
    }
}

// Composed once, before either encoder's timed loop, so both compress identical pixels and neither
// is charged for composing.
const QImage& benchComposite() {
    static const QImage composite =
        TemplateCompositor::compose(compositeFixture().design, compositeFixture().shots, {}, 2).value_or(QImage());
    return composite;
}

void BM_JpegTurbo(benchmark::State& state) {
    const QImage& composite = benchComposite();
    for (auto _ : state) {
        const std::optional<QByteArray> jpeg = turboTiming.time(state, [&] { return PhotoExporter::jpegData(composite, 0.9); });
        if (!jpeg) {
            state.SkipWithError("jpeg failed");
            return;
        }
        turboBytes = jpeg->size();
    }
}

void BM_JpegQImageWriter(benchmark::State& state) {
    const QImage& composite = benchComposite();
    for (auto _ : state) {
        const QByteArray jpeg = writerTiming.time(state, [&] {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            // The same quality as the 0.9 given to PhotoExporter, on QImageWriter's scale of 0 to
            // 100; the two must change together.
            writer.setQuality(90);
            writer.write(composite);
            return bytes;
        });
        writerBytes = jpeg.size();
    }
}

// Judges by the warm figures: 50 ms against a peer's 25 ms prints 2.00x, which is met. These
// verdicts are only printed and do not alter the exit code.
void reportCompositeTargets() {
    std::printf("\nComposite, 1200x1800 units at scale 2, 4 rounded slots from 1080p shots\n");
    std::printf("  TemplateCompositor::compose: cold %.1f ms, warm %.1f ms\n", composeTiming.coldMs,
                composeTiming.warmMs);
    std::printf("  fill + 4 smooth drawImage, reused canvas: cold %.1f ms, warm %.1f ms\n", peerTiming.coldMs,
                peerTiming.warmMs);
    const double composeRatio = composeTiming.warmMs / peerTiming.warmMs;
    std::printf("  compose %.2fx the peer (target <= 2.50x): %s\n", composeRatio,
                composeRatio <= 2.5 ? "met" : "MISSED");
    std::printf("JPEG q0.9 of the composite\n");
    std::printf("  TurboJPEG: cold %.1f ms, warm %.1f ms, %lld bytes\n", turboTiming.coldMs, turboTiming.warmMs,
                (long long)turboBytes);
    std::printf("  QImageWriter: cold %.1f ms, warm %.1f ms, %lld bytes\n", writerTiming.coldMs, writerTiming.warmMs,
                (long long)writerBytes);
    const double jpegRatio = turboTiming.warmMs / writerTiming.warmMs;
    std::printf("  TurboJPEG %.2fx QImageWriter (target <= 0.60x): %s\n", jpegRatio, jpegRatio <= 0.6 ? "met" : "MISSED");
}

}  // namespace

// Compose is registered ahead of the JPEG runs because benchComposite() composes as well; run
// earlier, it would take the first call that the cold figure is meant to catch. Twelve iterations
// give one cold call and the best of eleven warm ones.
BENCHMARK(BM_TemplateCompose)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAndDrawPeer)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegTurbo)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegQImageWriter)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Must precede the QGuiApplication, which picks its platform when constructed; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    using BenchTable::Figure;
    // Rows find their figures by benchmark function name and by the counter names that
    // ColdWarm::record() sets, so renaming either means changing these strings.
    const int result = BenchTable::run(
        argc, argv,
        {{"Template compose, warm", {"BM_TemplateCompose", "warm_ms"}, Figure{"BM_FillAndDrawPeer", "warm_ms"},
          "fill and 4 drawImage", "ms", BenchTable::ratioAtMost(2.5)},
         {"Template compose, cold", {"BM_TemplateCompose", "cold_ms"}, Figure{"BM_FillAndDrawPeer", "cold_ms"},
          "fill and 4 drawImage", "ms", BenchTable::reportedOnly()},
         {"Composite as JPEG q0.9, warm", {"BM_JpegTurbo", "warm_ms"}, Figure{"BM_JpegQImageWriter", "warm_ms"},
          "QImageWriter", "ms", BenchTable::ratioAtMost(0.6)}});
    // Has to follow the run, which fills the timings it prints.
    reportCompositeTargets();
    return result;
}
