// The guest screens' heavy steps, each beside its target:
// - the filter chooser's backdrop of a 12-megapixel photo (4000 × 3000) for a
//   1600 × 1000 window, against the plain way (the photo scaled to the window,
//   then a Gaussian of σ 20) in the same run: at most 25 ms and at least ten
//   times faster;
// - the chooser's ten samples (a shot reduced to 180 px, ten looks applied):
//   at most 50 ms;
// - a 1080 × 1080 GIF of ten frames played from memory as the GIF view plays
//   it: at most 8 ms per frame, holding no more than the file and two frames
//   (QMovie over a buffer, the plain way, reported beside it);
// - an attract design of 60 elements drawn by the software renderer in a
//   1200 × 800 window: at most 4 ms per frame.

#include "EffectBench.h"
#include "Media/ColorFilterProcessor.h"
#include "Media/GIFEncoder.h"
#include "Media/GIFFrameDecoder.h"
#include "Media/ReviewBackdrop.h"
#include "Model/RemoteAttractScreen.h"

#include <QBuffer>
#include <QMovie>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <malloc.h>

namespace {

const QSize guestBenchWindow(1600, 1000);

const QImage& guestBenchPhoto() {
    static const QImage photo = EffectBench::photo24MP(1).scaled(4000, 3000, Qt::IgnoreAspectRatio);
    return photo;
}

void FilterBackdrop(benchmark::State& state) {
    benchmark::DoNotOptimize(ReviewBackdrop::make(guestBenchPhoto(), guestBenchWindow).constBits());
    EffectBench::timed(state, QStringLiteral("backdrop"), [] {
        const QImage result = ReviewBackdrop::make(guestBenchPhoto(), guestBenchWindow);
        benchmark::DoNotOptimize(result.constBits());
    });
}

void WindowGaussian(benchmark::State& state) {
    benchmark::DoNotOptimize(ReviewBackdrop::makeFullSize(guestBenchPhoto(), guestBenchWindow).constBits());
    EffectBench::timed(state, QStringLiteral("gaussian"), [] {
        const QImage result = ReviewBackdrop::makeFullSize(guestBenchPhoto(), guestBenchWindow);
        benchmark::DoNotOptimize(result.constBits());
    });
}

void TenSamples(benchmark::State& state) {
    const QImage shot = guestBenchPhoto();
    QList<RemoteFilter> looks;
    const QStringList keys = ColorFilterProcessor::builtinKeys();
    for (int i = 0; i < 10; ++i)
        looks << RemoteFilter{QString::number(i), QString::number(i), keys.at(i % keys.size()), std::nullopt};
    EffectBench::timed(state, QStringLiteral("samples"), [&] {
        const QImage small = ColorFilterProcessor::downscaled(shot, 180);
        for (const RemoteFilter& look : looks) benchmark::DoNotOptimize(ColorFilterProcessor::apply(look, small).constBits());
    });
}

const QByteArray& guestBenchGif() {
    static const QByteArray gif = [] {
        QList<QImage> frames;
        for (int i = 0; i < 10; ++i) {
            QImage frame = EffectBench::astronaut().scaled(1080, 1080, Qt::IgnoreAspectRatio);
            QPainter painter(&frame);
            painter.fillRect(QRect(i * 100, 0, 80, 1080), QColor(240, 200, 40));
            frames << frame;
        }
        return GIFEncoder::encode(frames, 0.1).value_or(QByteArray());
    }();
    return gif;
}

double gifPeakExtraBytes = 0;

// Bytes the heap holds now, small blocks and mapped ones.
size_t guestBenchHeldBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Ten frames as the GIF view plays them: decoded onto its one canvas.
void GifFrames(benchmark::State& state) {
    QByteArray gif = guestBenchGif();
    EffectBench::timed(state, QStringLiteral("gif"), [&] {
        const size_t before = guestBenchHeldBytes();
        GIFFrameDecoder decoder(gif);
        size_t peak = 0;
        for (int i = 0; i < 10; ++i) {
            if (!decoder.next()) state.SkipWithError("the GIF ended early");
            benchmark::DoNotOptimize(decoder.canvas().constBits());
            peak = std::max(peak, guestBenchHeldBytes());
        }
        gifPeakExtraBytes = std::max(gifPeakExtraBytes, double(peak > before ? peak - before : 0));
    });
    // Per frame.
    for (double& ms : EffectBench::timings()[QStringLiteral("gif")]) ms /= 10;
}

// The same frames through QMovie from a buffer, without a cache.
void GifFramesQMovie(benchmark::State& state) {
    QByteArray gif = guestBenchGif();
    EffectBench::timed(state, QStringLiteral("qmovie"), [&] {
        QBuffer buffer(&gif);
        buffer.open(QIODevice::ReadOnly);
        QMovie movie(&buffer, "gif");
        movie.setCacheMode(QMovie::CacheNone);
        for (int i = 0; i < 10; ++i) {
            movie.jumpToNextFrame();
            benchmark::DoNotOptimize(movie.currentPixmap().cacheKey());
        }
    });
    for (double& ms : EffectBench::timings()[QStringLiteral("qmovie")]) ms /= 10;
}

void AttractFrame(benchmark::State& state) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vorquillane\nAttractScreenOverlay { width: 1200; height: 800 }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto* overlay = qobject_cast<QQuickItem*>(object.get());
    if (!overlay) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    RemoteAttractScreen design;
    design.width = 1080;
    design.height = 1920;
    design.backgroundColor = QStringLiteral("#1E2A44");
    for (int i = 0; i < 60; ++i) {
        RemoteAttractElement element;
        element.id = QString::number(i);
        element.kind = QStringLiteral("text");
        element.x = (i % 6) * 170;
        element.y = (i / 6) * 190;
        element.w = 160;
        element.h = 90;
        element.rotation = i * 6;
        element.opacity = 90;
        element.text = QStringLiteral("Element %1").arg(i);
        element.fontSize = 20;
        design.elements << element;
    }
    overlay->setProperty("screen", QVariant::fromValue(design));
    QQuickWindow window;
    window.resize(1200, 800);
    overlay->setParentItem(window.contentItem());
    window.show();
    benchmark::DoNotOptimize(window.grabWindow().constBits());
    int turn = 0;
    EffectBench::timed(state, QStringLiteral("attract"), [&] {
        overlay->setOpacity(turn++ % 2 ? 1.0 : 0.999);   // a new frame each time
        benchmark::DoNotOptimize(window.grabWindow().constBits());
    });
}

}  // namespace

BENCHMARK(FilterBackdrop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(WindowGaussian)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TenSamples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(GifFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GifFramesQMovie)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AttractFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) {
    return EffectBench::run(argc, argv, [] {
        EffectBench::printAbsolute("filter backdrop, 12 MP to 1600x1000", QStringLiteral("backdrop"), 25.0);
        EffectBench::printRelative("filter backdrop against a window-size Gaussian", QStringLiteral("backdrop"),
                                   QStringLiteral("gaussian"), 0.1);
        EffectBench::printAbsolute("ten samples at 180 px", QStringLiteral("samples"), 50.0);
        {
            const char* what = "GIF 1080x1080 from memory, per frame";
            const double ms = EffectBench::medianMs(QStringLiteral("gif"));
            std::printf("%s: %.1f ms, QMovie %.1f ms (target <= 8 ms) %s\n", what, ms,
                        EffectBench::medianMs(QStringLiteral("qmovie")), ms <= 8.0 ? "ok" : "MISSED");
            BenchTable::printRow(what, EffectBench::medianFigure(QStringLiteral("gif")),
                                 EffectBench::medianFigure(QStringLiteral("qmovie")), "QMovie", "ms",
                                 BenchTable::atMost(8.0));
        }
        // The file is held already; what playing adds must stay within two frames.
        const double file = double(guestBenchGif().size());
        const double allowed = file + 2.0 * 1080 * 1080 * 4;
        std::printf("GIF memory while playing: %.1f MB (target <= file + 2 frames = %.1f MB) %s\n",
                    (file + gifPeakExtraBytes) / 1e6, allowed / 1e6, file + gifPeakExtraBytes <= allowed ? "ok" : "MISSED");
        EffectBench::printAbsolute("attract design of 60 elements, one frame", QStringLiteral("attract"), 4.0);
    });
}
