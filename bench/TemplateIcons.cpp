// Drawn template thumbnails: the first frame of 24 layout icons of 30
// elements each, offscreen (create, lay out, render and read back), against
// QPainter drawing the same boxes and texts into 24 QImages (targets: at most
// 50 ms, and at most 1.5× the painter); and the memory of 40 icons whose
// background is a 6000 × 4000 JPEG served on loopback (target: resident
// memory grows by at most 80 MB once all 40 are drawn).

#include "BenchTable.h"
#include "QmlViewLoader.h"
#include "TestClips.h"
#include "UI/AppTheme.h"
#include "UI/TemplateIconGeometry.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

// Lays 30 elements out in five columns and six rows on a 1200 × 1800 canvas. The steps of 230 and
// 290 exceed the element size of 210 × 270 by 20, so boxes never overlap, and the last one ends at
// 1150 × 1740, inside the canvas.
RemoteTemplate iconBenchDesign(const QString& background = {}) {
    RemoteTemplate design;
    design.id = QStringLiteral("bench");
    design.width = 1200;
    design.height = 1800;
    // Without an argument the URL keeps its default, so the timing benchmarks fetch no picture.
    if (!background.isEmpty()) design.backgroundImageUrl = background;
    for (int i = 0; i < 30; ++i) {
        RemoteTemplateElement element;
        // The kinds take turns, ten elements each. Element 7 has 7 % 3 = 1, so it is a text, in
        // column 2 and row 1, at x = 480 and y = 310.
        element.kind = i % 3 == 0 ? QStringLiteral("photoSlot") : i % 3 == 1 ? QStringLiteral("text") : QStringLiteral("other");
        element.x = (i % 5) * 230 + 20;
        element.y = (i / 5) * 290 + 20;
        element.w = 210;
        element.h = 270;
        element.text = QStringLiteral("Line %1").arg(i);
        design.elements.append(element);
    }
    return design;
}

// Six columns of 120 and four rows of 180 fill the 720 × 720 window exactly, so all 24 icons are
// inside the grabbed frame.
const char* iconBenchGrid = R"(
import QtQuick
import Vorquillane
Grid {
    id: grid
    property var design
    property int count: 24
    columns: 6
    Repeater {
        model: grid.count
        TemplateLayoutIconView { width: 120; height: 180; templateValue: grid.design }
    }
}
)";

// The engine, the window and the component are made once, ahead of the loop. An iteration
// therefore covers creating the icons, laying them out, rendering, reading back and destroying
// them again.
void IconViewsFirstFrame(benchmark::State& state) {
    QmlViewLoader loader;  // an engine with the module and its image providers
    QQuickWindow window;
    window.resize(720, 720);
    QQmlComponent component(&loader.engine());
    component.setData(iconBenchGrid, QUrl(QStringLiteral("bench:/IconGrid.qml")));
    const QVariant design = QVariant::fromValue(iconBenchDesign());
    for (auto _ : state) {
        // The grid dies at the end of the loop body, so each iteration builds its icons anew.
        std::unique_ptr<QObject> grid(component.createWithInitialProperties({{QStringLiteral("design"), design}}));
        auto* item = qobject_cast<QQuickItem*>(grid.get());
        // The cast of a null object is null too, so a component that failed to create anything
        // also ends here.
        if (!item) {
            state.SkipWithError("the grid did not load");
            return;
        }
        // This sets the visual parent only, which is what puts the grid into the window's scene.
        // Ownership stays with the unique_ptr.
        item->setParentItem(window.contentItem());
        // grabWindow renders synchronously and returns the pixels, so the window need not be shown
        // and no event loop has to run for the frame.
        const QImage frame = window.grabWindow();
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(IconViewsFirstFrame)->Unit(benchmark::kMillisecond);

void PainterDrawsTheSame(benchmark::State& state) {
    const RemoteTemplate design = iconBenchDesign();
    QList<QImage> images;
    // The images are allocated once and painted over in each iteration, so the painter's time
    // holds no allocation of the 24 buffers.
    for (int i = 0; i < 24; ++i) images.append(QImage(120, 180, QImage::Format_ARGB32_Premultiplied));
    for (auto _ : state) {
        for (QImage& image : images) {
            QPainter painter(&image);
            painter.fillRect(image.rect(), Qt::white);
            // The layout is computed inside the timed loop, once per image, so the peer's time
            // includes the geometry and not just the drawing.
            for (const TemplateIconItem& item :
                 TemplateIconGeometry::layout(design, QSizeF(120, 180), TemplateIconGeometry::Style::LayoutIcon)) {
                if (item.drawing == TemplateIconItem::Drawing::text) {
                    QFont font;
                    // QFont accepts only pixel sizes above zero. A text size of 0.6 truncates to 0
                    // and is raised to 1.
                    font.setPixelSize(std::max(1, int(item.textSize)));
                    painter.setFont(font);
                    painter.setPen(item.color);
                    painter.drawText(item.box, int(item.horizontalAlignment) | Qt::AlignVCenter, item.text);
                } else {
                    painter.fillRect(item.box, item.drawing == TemplateIconItem::Drawing::fill ? AppTheme::textSecondary()
                                                                                                 : AppTheme::muted());
                }
            }
            painter.setPen(AppTheme::border());
            // The half-pixel offset centres the one-pixel pen on the outermost pixels: the lines
            // run from 0.5 to 119.5 and so cover columns 0 and 119 of the 120.
            painter.drawRect(QRectF(0.5, 0.5, 119, 179));
        }
        benchmark::DoNotOptimize(images);
    }
}
BENCHMARK(PainterDrawsTheSame)->Unit(benchmark::kMillisecond);

// The second field of statm is the resident size in pages, so it is scaled by the page size: 25600
// pages of 4096 bytes give 100 MB. The result is 0 if the file cannot be opened or the field is
// missing.
double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void FortyBigBackgrounds(benchmark::State& state) {
    ClipServer clips;
    QImage photo(6000, 4000, QImage::Format_RGB32);
    photo.fill(QColor(0x3D, 0x5A, 0x80));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPEG", 80);
    }
    // Drops the 96 MB of raw pixels before the first memory reading, so that they are not part of
    // the baseline.
    photo = QImage();
    // The same JPEG gets 40 names, so a cache keyed by URL cannot serve one decoded picture to all
    // the icons.
    for (int i = 0; i < 40; ++i) clips.add(QStringLiteral("big%1.jpg").arg(i), jpeg, "image/jpeg");
    QmlViewLoader loader;
    for (auto _ : state) {
        QQuickWindow window;
        window.resize(1200, 720);
        // The baseline is read with the engine and the window already made, so the growth counts
        // the component, the icons and what they load.
        const double before = residentMegabytes();
        // Declared after the window, so the icons are destroyed before the window whose content
        // item is their visual parent.
        std::vector<std::unique_ptr<QObject>> icons;
        QQmlComponent component(&loader.engine());
        component.setData("import Vorquillane\nTemplateLayoutIconView { width: 120; height: 180 }",
                          QUrl(QStringLiteral("bench:/Icon.qml")));
        for (int i = 0; i < 40; ++i) {
            const QVariant design = QVariant::fromValue(iconBenchDesign(clips.url(QStringLiteral("big%1.jpg").arg(i))));
            std::unique_ptr<QObject> icon(component.createWithInitialProperties({{QStringLiteral("templateValue"), design}}));
            auto* item = qobject_cast<QQuickItem*>(icon.get());
            if (!item) {
                state.SkipWithError("the icon did not load");
                return;
            }
            item->setParentItem(window.contentItem());
            // Ten columns and four rows fill the 1200 × 720 window. Icon 27 goes to x = 840 and y
            // = 360.
            item->setPosition(QPointF((i % 10) * 120, (i / 10) * 180));
            icons.push_back(std::move(icon));
        }
        // Counts the icons whose background has status 1, which is Image.Ready in Qt Quick. A
        // picture that fails to load never reaches it, so the wait then ends in the skip below
        // after 120 s.
        const bool loaded = waitUntil([&] {
            int ready = 0;
            for (const auto& icon : icons) {
                auto* background = qobject_cast<QQuickItem*>(icon.get())->findChild<QQuickItem*>(QStringLiteral("iconBackgroundImage"));
                if (background && background->property("status").toInt() == 1) ++ready;
            }
            return ready == 40;
        }, 120000);
        if (!loaded) {
            state.SkipWithError("the backgrounds did not load");
            return;
        }
        // The frame is drawn before the second reading, so memory that is taken only when the
        // pictures are rendered counts too.
        benchmark::DoNotOptimize(window.grabWindow());
        state.counters["rss_growth_mb"] = residentMegabytes() - before;
    }
}
// One iteration only: the counter is overwritten by each pass, and a second pass would take its
// baseline from a process that had already loaded the pictures.
BENCHMARK(FortyBigBackgrounds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when QGuiApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return BenchTable::run(
        argc, argv,
        {{"24 layout icons × 30 elements, first frame", {"IconViewsFirstFrame"}, std::nullopt, "", "ms",
          BenchTable::atMost(50)},
         {"24 layout icons against QPainter", {"IconViewsFirstFrame"}, BenchTable::Figure{"PainterDrawsTheSame"},
          "QPainter", "ms", BenchTable::ratioAtMost(1.5)},
         {"40 icons over 6000×4000 JPEGs, RSS growth", {"FortyBigBackgrounds", "rss_growth_mb"}, std::nullopt, "",
          "MB", BenchTable::atMost(80)}});
}
