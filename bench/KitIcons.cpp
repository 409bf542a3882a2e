// The line icons: reading all 49 catalogue entries with the icons' own reader
// (target under 100 µs), and drawing the 49 icons at 48 px into a QImage
// (reading included) against QSvgRenderer drawing the same paths from one
// SVG document parsed beforehand, in the same run (target: ratio ≤ 1).

#include "BenchTable.h"
#include "UI/EventIcon.h"
#include "UI/EventSVGShape.h"
#include "UI/PathGeometry.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The grid side is tied to the SVG text below: its scale(2) is fixed for 24-unit icons drawn at 48
// px, so a new side needs that scale changed with it, or the two sides would draw different sizes.
constexpr int kitIconSide = 48;
constexpr int kitIconColumns = 10;

// One list of path strings per icon, in the order of the names. Both benchmarks gather it before
// their timed loops, so looking icons up by name is not part of either figure.
QList<QStringList> kitIconCatalogue() {
    QList<QStringList> all;
    for (const QString& name : EventIcon::names()) all.append(EventIcon::paths(name));
    return all;
}

// The top left corner of an icon's cell, filled row by row. Both divisions are on integers: index
// 23 gives column 3 and row 2, so the point (144, 96).
QPointF kitIconCell(int index) {
    return QPointF((index % kitIconColumns) * kitIconSide, (index / kitIconColumns) * kitIconSide);
}

void ReadAllCatalogueEntries(benchmark::State& state) {
    const QList<QStringList> catalogue = kitIconCatalogue();
    for (auto _ : state) {
        // The strings are read afresh on every pass, and each resulting path is handed to
        // DoNotOptimize so that the compiler can't drop the reading as unused work.
        for (const QStringList& icon : catalogue)
            for (const QString& d : icon) benchmark::DoNotOptimize(EventSVGShape{d}.gridPath());
    }
    // The rate divides the passes by the time taken and the inversion turns that over, which
    // leaves the seconds for one pass over the whole catalogue.
    state.counters["us_per_read_of_all_49"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
    state.SetLabel("target: < 100 us for all 49");
}

void DrawFortyNineIconsAgainstSvgRenderer(benchmark::State& state) {
    const QList<QStringList> catalogue = kitIconCatalogue();
    // Rounds up so that a part-filled last row still gets its space: 49 icons give (49 + 9) / 10 =
    // 5 rows, a canvas of 480 × 240.
    const int rows = (int(catalogue.size()) + kitIconColumns - 1) / kitIconColumns;
    QImage canvas(kitIconColumns * kitIconSide, rows * kitIconSide, QImage::Format_ARGB32_Premultiplied);

    // The peer: one SVG holding the same paths (as our reader reads them, so
    // its parser sees every curve), parsed once outside the timing.
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">")
                      .arg(canvas.width())
                      .arg(canvas.height());
    for (int i = 0; i < catalogue.size(); ++i) {
        const QPointF cell = kitIconCell(i);
        // The scale also acts on the stroke, so a width of 2 comes out 4 px wide, the same as the
        // pen used for our side. Caps, joins and colour match that pen too.
        svg += QStringLiteral("<g transform=\"translate(%1 %2) scale(2)\" fill=\"none\" stroke=\"#000\" "
                              "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">")
                   .arg(cell.x())
                   .arg(cell.y());
        for (const QString& d : catalogue[i])
            svg += QStringLiteral("<path d=\"%1\"/>").arg(PathGeometry::svgText(EventSVGShape{d}.gridPath()));
        svg += QStringLiteral("</g>");
    }
    svg += QStringLiteral("</svg>");
    QSvgRenderer renderer(svg.toUtf8());

    QPen pen(Qt::black, 2.0 * kitIconSide / 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    double ours = 0;
    double peer = 0;
    // Both sides draw in each iteration and add to their own totals, so a slow spell of the
    // machine tends to weigh on both.
    for (auto _ : state) {
        QElapsedTimer timer;
        // Clearing the canvas comes before the timer starts, here and ahead of the peer's turn, so
        // neither side pays for it.
        canvas.fill(Qt::transparent);
        timer.start();
        {
            // The inner scope ends the painter before the timer is read, so that finishing the
            // painting counts as drawing.
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(pen);
            for (int i = 0; i < catalogue.size(); ++i) {
                const QRectF cell(kitIconCell(i), QSizeF(kitIconSide, kitIconSide));
                for (const QString& d : catalogue[i]) painter.drawPath(EventSVGShape{d}.path(cell));
            }
        }
        ours += timer.nsecsElapsed() / 1e3;
        canvas.fill(Qt::transparent);
        timer.restart();
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
        }
        peer += timer.nsecsElapsed() / 1e3;
    }
    const double n = double(state.iterations());
    state.counters["ours_us"] = ours / n;
    state.counters["svg_renderer_us"] = peer / n;
    // The ratio of the totals equals the ratio of the averages, since the iteration count cancels
    // out.
    state.counters["ratio"] = ours / peer;
    state.SetLabel("target: ratio <= 1");
}

}  // namespace

BENCHMARK(ReadAllCatalogueEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawFortyNineIconsAgainstSvgRenderer)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv) {
    // This has to be set before the application object is made, because that is when Qt picks its
    // platform plugin. A platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Must stay equal to the benchmark function's name, and the counter names below to those set
    // in its state, since the figures are looked up by them.
    const std::string draw = "DrawFortyNineIconsAgainstSvgRenderer";
    return BenchTable::run(argc, argv,
                           {{"Line icons: read all 49", {"ReadAllCatalogueEntries"}, std::nullopt, {}, "us",
                             BenchTable::atMost(100)},
                            {"Line icons: draw 49 at 48 px", {draw, "ours_us"}, BenchTable::Figure{draw, "svg_renderer_us"},
                             "QSvgRenderer, same paths", "us", BenchTable::ratioAtMost(1)}});
}
