// The stand-in service's slot detection on a 6000 × 4000 design with six
// rounded see-through holes, against the PNG decode the upload does before
// it, in the same run. Target: detection at most a quarter of the decode.

#include "BenchTable.h"
#include "SlotDetection.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>

namespace {

// Encoded once and kept, so later calls cost nothing.
const QByteArray& designPng() {
    static const QByteArray bytes = [] {
        QImage image(6000, 4000, QImage::Format_ARGB32);
        image.fill(QColor(0xF6, 0xEF, 0xE6));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A little texture so the PNG is not trivially small.
        for (int y = 0; y < 4000; y += 40) painter.fillRect(0, y, 6000, 6, QColor(0xE8, 0xDC, 0xCB));
        // Clear mode erases to full transparency whatever the brush, so the black below only marks
        // the area. It has to follow the background and stripes, which are painted normally.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) {
                QPainterPath hole;
                // Holes start at x = 200, 2100 and 4000 and at y = 200 and 2100. The last ends at
                // 5700 by 3700, inside the image, and opaque strips 200 wide and 300 high keep the
                // six apart.
                hole.addRoundedRect(QRectF(200 + column * 1900, 200 + row * 1900, 1700, 1600), 80, 80);
                painter.fillPath(hole, Qt::black);
            }
        painter.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return out;
    }();
    return bytes;
}

QImage decoded() {
    QBuffer buffer;
    buffer.setData(designPng());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The limit is in megabytes; at 4 bytes a pixel this image takes 96 MB.
    reader.setAllocationLimit(1024);
    return reader.read();
}

// The decode stays outside the loop, so only detection is timed. Each pass checks the count, so a
// wrong result cannot pass as a fast one.
void SlotDetect6000x4000(benchmark::State& state) {
    const QImage image = decoded();
    for (auto _ : state) {
        const QList<SlotDetection::Slot> found = SlotDetection::detect(image);
        if (found.size() != 6) {
            state.SkipWithError("not six slots");
            return;
        }
        benchmark::DoNotOptimize(found.constData());
    }
}

void PngDecode6000x4000Peer(benchmark::State& state) {
    for (auto _ : state) {
        const QImage image = decoded();
        benchmark::DoNotOptimize(image.constBits());
    }
}

}  // namespace

BENCHMARK(SlotDetect6000x4000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PngDecode6000x4000Peer)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // With a ratio of 0.25, a decode of 400 ms would allow detection 100 ms.
    return BenchTable::run(argc, argv,
                           {{"stand-in slot detection, 6000×4000 PNG", BenchTable::Figure("SlotDetect6000x4000"),
                             BenchTable::Figure("PngDecode6000x4000Peer"), "PNG decode", "ms",
                             BenchTable::ratioAtMost(0.25)}});
}
