// Design pictures on screen. The first frame of a page of 24 template layout
// icons of 30 elements each, from creating the views to the frame shown
// (target ≤ 50 ms, and ≤ 1.5× drawing the same items with QPainter into 24
// QImages, layout included), beside the same page of plain rectangles (the
// window's own floor) and the CPU time of both drawings; and the memory of 40 library thumbnails whose
// posters are 6000×4000 JPEGs served over loopback HTTP by nginx: resident
// set growth once every poster is shown (target ≤ 80 MB).

#include "BenchTable.h"
#include "EventLoopTiming.h"
#include "NginxPeer.h"
#include "Model/RemoteTemplate.h"
#include "Platform/SoftwareRasteriser.h"
#include "UI/TemplateIconGeometry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

namespace {

// The QML pages below repeat these figures by hand: 6 columns by 4 rows make the 24 icons, and
// each cell is 120×160 plus a spacing of 4. Change them together.
constexpr int iconCount = 24;
constexpr QSize iconSize(120, 160);

// A 1200×1800 print template of 30 elements: photo slots, texts, QR codes
// and boxes of a kind the icon draws as grey.
RemoteTemplate iconTemplate(int n) {
    RemoteTemplate design;
    design.id = QStringLiteral("icon-%1").arg(n);
    design.width = 1200;
    design.height = 1800;
    design.backgroundColor = QStringLiteral("#FFFFFF");
    // The numbers keep each element inside the 1200×1800 canvas while neighbours overlap. The last
    // one, e = 29, has x = 40 × 5 + 580 = 780 and y = 1595, so it ends at 1080 and 1795. The kind
    // goes round in fours, which gives 8 slots, 8 texts, 7 QR codes and 7 shapes.
    for (int e = 0; e < 30; ++e) {
        RemoteTemplateElement element;
        element.x = 40 * (e % 6) + 20 * e;
        element.y = 55 * e;
        element.w = 300;
        element.h = 200;
        switch (e % 4) {
        case 0:
            element.kind = QStringLiteral("photoSlot");
            // Slots come at e = 0, 4, 8 and so on, so dividing by 4 numbers them 0 to 7 without
            // gaps.
            element.slotIndex = e / 4;
            break;
        case 1:
            element.kind = QStringLiteral("text");
            element.text = QStringLiteral("Happy birthday %1").arg(e);
            element.fontSize = 64;
            element.color = QStringLiteral("#223344");
            break;
        case 2: element.kind = QStringLiteral("qr"); break;
        default: element.kind = QStringLiteral("shape"); break;
        }
        design.elements.append(element);
    }
    return design;
}

// `designs` is filled from C++ as an initial property, so the icons exist when creation returns
// and the first frame already holds them. `frames` counts swapped frames and is read back by name
// in `pageFirstFrame`.
const char* iconPage = R"(
import QtQuick
import Vorquillane
Window {
    id: page
    width: 6 * 124; height: 4 * 164; visible: true; color: "white"
    property var designs: []
    property int frames: 0
    onFrameSwapped: frames++
    Grid {
        columns: 6; spacing: 4
        Repeater {
            model: page.designs
            TemplateLayoutIconView { width: 120; height: 160; templateValue: modelData }
        }
    }
}
)";

// The same page of 24 plain rectangles: what a first frame of this window
// costs with nothing to draw (making the window, its scene and one render).
const char* plainPage = R"(
import QtQuick
Window {
    id: page
    width: 6 * 124; height: 4 * 164; visible: true; color: "white"
    property var designs: []
    property int frames: 0
    onFrameSwapped: frames++
    Grid {
        columns: 6; spacing: 4
        Repeater {
            model: page.designs
            Rectangle { width: 120; height: 160; color: "#ECECF0" }
        }
    }
}
)";

// Runs either page in the same way, so the difference between the two figures is what the icons
// add. The plain page gets the same designs too, but uses them only for the number of rectangles.
void pageFirstFrame(benchmark::State& state, const char* page) {
    QVariantList designs;
    // Each design is wrapped in a QVariant so that the Repeater can hand it to its delegate as
    // `modelData`.
    for (int i = 0; i < iconCount; ++i) designs.append(QVariant::fromValue(iconTemplate(i)));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The text comes from memory; the URL serves as its base address for relative names and
    // appears in error messages.
    component.setData(page, QUrl(QStringLiteral("qrc:/bench/IconPage.qml")));
    if (component.isError()) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    {
        // A first page, so fonts, symbols and shaders are warm as in the app.
        std::unique_ptr<QObject> warm(component.createWithInitialProperties({{"designs", designs}}));
        // Waits up to 2 s for one frame. The warm window is closed at the end of this block,
        // before any timing begins.
        EventLoopTiming::spin(2000, [&] { return warm && warm->property("frames").toInt() > 0; });
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Creation is inside the time, so the figure covers making the window and its items as
        // well as rendering them.
        std::unique_ptr<QObject> window(component.createWithInitialProperties({{"designs", designs}}));
        // The time is taken when the frame is swapped, not when the spin's
        // 10 ms poll next looks: that poll alone was the page's floor.
        qint64 shownAt = window && window->property("frames").toInt() > 0 ? timer.nsecsElapsed() : -1;
        // The direct connection runs the handler in the thread that emits the signal, so the clock
        // is read at the swap and not after a queued event has waited for its turn.
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window.get()))
            QObject::connect(quickWindow, &QQuickWindow::frameSwapped, quickWindow,
                             [&] {
                                 // Only the first swap counts; later frames leave the noted time
                                 // alone.
                                 if (shownAt < 0) shownAt = timer.nsecsElapsed();
                             },
                             Qt::DirectConnection);
        EventLoopTiming::spin(5000, [&] { return shownAt >= 0; });
        // Still −1 when no frame came within 5 s or the window could not be created.
        if (shownAt < 0) {
            state.SkipWithError("the icon page showed no frame");
            return;
        }
        // Reports the moment of the swap, so the remaining wait and the closing of the window are
        // not counted.
        state.SetIterationTime(double(shownAt) / 1e9);
    }
}
void IconPageFirstFrame(benchmark::State& state) { pageFirstFrame(state, iconPage); }
BENCHMARK(IconPageFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void PlainPageFirstFrame(benchmark::State& state) { pageFirstFrame(state, plainPage); }
BENCHMARK(PlainPageFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The same items drawn with QPainter: boxes, labels and texts.
void IconPagePainted(benchmark::State& state) {
    // The templates and the small font are made once outside the loop. The canvas size, the layout
    // and the drawing are repeated for each icon, since the comparison includes the layout.
    QList<RemoteTemplate> designs;
    for (int i = 0; i < iconCount; ++i) designs.append(iconTemplate(i));
    const QSizeF space(iconSize);
    QFont small;
    small.setPixelSize(7);
    for (auto _ : state) {
        for (const RemoteTemplate& design : designs) {
            QImage canvas(iconSize, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            const QSizeF drawn = TemplateIconGeometry::canvasSize(design, space, TemplateIconGeometry::Style::LayoutIcon);
            // Keeps elements from drawing beyond the part of the icon that the scaled template
            // covers.
            painter.setClipRect(QRectF(QPointF(0, 0), drawn));
            for (const TemplateIconItem& item :
                 TemplateIconGeometry::layout(design, drawn, TemplateIconGeometry::Style::LayoutIcon)) {
                switch (item.drawing) {
                case TemplateIconItem::Drawing::slotPlaceholder:
                    painter.fillRect(item.box, QColor(0xEC, 0xEC, 0xF0));
                    painter.setFont(small);
                    painter.setPen(QColor(0x6E, 0x6E, 0x73));
                    painter.drawText(item.box.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, item.sizeLabel);
                    painter.drawText(item.box.adjusted(2, 2, -2, -2), Qt::AlignRight | Qt::AlignTop, item.numberLabel);
                    break;
                case TemplateIconItem::Drawing::qr:
                    painter.fillRect(item.box, Qt::white);
                    // Moves back from the centre by half the symbol's side to centre the square: a
                    // side of 20 starts 10 left of and 10 above the middle of the box.
                    painter.fillRect(QRectF(item.box.center() - QPointF(item.symbolSide, item.symbolSide) / 2,
                                            QSizeF(item.symbolSide, item.symbolSide)),
                                     Qt::black);
                    break;
                case TemplateIconItem::Drawing::text: {
                    QFont font;
                    // A font's pixel size must be above zero, and a scaled-down text can round to
                    // 0: 0.3 becomes 0 and is raised to 1.
                    font.setPixelSize(qMax(1, qRound(item.textSize)));
                    painter.setFont(font);
                    painter.setPen(item.color);
                    painter.drawText(item.box, int(item.horizontalAlignment) | Qt::AlignVCenter | Qt::TextWordWrap,
                                     item.text);
                    break;
                }
                case TemplateIconItem::Drawing::fill: painter.fillRect(item.box, QColor(0x6E, 0x6E, 0x73)); break;
                // Other kinds of item draw nothing here.
                default: break;
                }
            }
            // The border goes round the whole 120×160 canvas, which may be larger than the clipped
            // area, so the clip has to go first.
            painter.setClipping(false);
            painter.setPen(QColor(0x3A, 0x3A, 0x3F));
            // The half-pixel offset puts the one-pixel line on pixel centres: the rectangle runs
            // from 0.5 to 119.5 across and lies wholly inside the image.
            painter.drawRect(QRectF(0.5, 0.5, iconSize.width() - 1, iconSize.height() - 1));
            painter.end();
            benchmark::DoNotOptimize(canvas);
        }
    }
}
BENCHMARK(IconPagePainted)->Unit(benchmark::kMillisecond)->MinTime(2);

// Resident set size of this process, in bytes.
double residentBytes() {
    // The second field of statm is the resident set in pages, so it is multiplied by the page
    // size: 25,600 pages of 4096 bytes are 104,857,600 bytes. Gives 0 when the file cannot be
    // opened or has fewer than two fields.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(::sysconf(_SC_PAGESIZE)) : 0;
}

constexpr int thumbCount = 40;

// 40 different addresses of one 6000×4000 JPEG (a gradient, so it is not
// trivially small), served by nginx.
struct PosterHost {
    QTemporaryDir folder;
    NginxPeer nginx;
    QStringList urls;
    QString problem;

    // On failure it stops early with the reason in `problem` and leaves `urls` empty, so callers
    // check `problem` first.
    PosterHost() {
        const QString root = folder.filePath(QStringLiteral("www"));
        QDir().mkpath(root);
        QImage poster(6000, 4000, QImage::Format_RGB32);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // writer reads it.
            QPainter painter(&poster);
            QLinearGradient gradient(0, 0, 6000, 4000);
            gradient.setColorAt(0, QColor(0x20, 0x60, 0xA0));
            gradient.setColorAt(1, QColor(0xF0, 0xC0, 0x40));
            painter.fillRect(poster.rect(), gradient);
            // The 200 boxes add edges to the smooth gradient and stay within the picture: the last
            // starts at x = 5970 and ends at 5995, and y is at most 3799, so the bottom is at most
            // 3999.
            for (int i = 0; i < 200; ++i) painter.fillRect(QRect(i * 30, (i * 97) % 3800, 25, 200), QColor::fromHsv(i, 200, 220));
        }
        const QString first = QDir(root).filePath(QStringLiteral("poster-0.jpg"));
        QImageWriter writer(first, "jpeg");
        writer.setQuality(90);
        if (!writer.write(poster)) {
            problem = QStringLiteral("cannot write the poster JPEG");
            return;
        }
        // Encodes the JPEG once and copies it. The different names give each thumbnail its own
        // address, so an image cache that goes by address cannot let them share one decoded
        // picture.
        for (int i = 1; i < thumbCount; ++i)
            QFile::copy(first, QDir(root).filePath(QStringLiteral("poster-%1.jpg").arg(i)));
        // Gives an empty text when the server is up. The port is asked for only after that, to
        // build the addresses.
        problem = nginx.start(root, folder.path(), QStringLiteral("  default_type image/jpeg;\n"));
        if (!problem.isEmpty()) return;
        for (int i = 0; i < thumbCount; ++i)
            urls.append(QStringLiteral("http://127.0.0.1:%1/poster-%2.jpg").arg(nginx.port()).arg(i));
    }
};

// 8 columns by 5 rows hold the 40 thumbnails of `thumbCount`, each cell being 160 plus a spacing
// of 4, so all of them are inside the window at once.
const char* thumbPage = R"(
import QtQuick
import Vorquillane
Window {
    id: page
    width: 8 * 164; height: 5 * 164; visible: true; color: "white"
    property var posters: []
    Grid {
        columns: 8; spacing: 4
        Repeater {
            model: page.posters
            LibraryThumb { width: 160; height: 160; posterImage: modelData }
        }
    }
}
)";

// Posters drawn, found through the item tree (a Repeater's items are not
// its QObject children).
int readyPostersUnder(QQuickItem* item) {
    // Counts the item itself as 1 or 0, then adds its children's counts. Status 1 is
    // `Image.Ready`, so a poster that is still loading or has failed is not counted.
    int ready = item->objectName() == QLatin1String("posterImage") && item->property("status").toInt() == 1;
    for (QQuickItem* child : item->childItems()) ready += readyPostersUnder(child);
    return ready;
}

int readyPosters(QObject* window) {
    // Gives 0 for null or for an object that is not a Quick window.
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    return quickWindow ? readyPostersUnder(quickWindow->contentItem()) : 0;
}

void ThumbnailsOverLargeJpegs(benchmark::State& state) {
    // Made on the first call and kept for the process. The large source image is painted and
    // encoded before the first memory reading, so that work is not counted as growth.
    static PosterHost host;
    if (!host.problem.isEmpty()) {
        state.SkipWithError(host.problem.toUtf8().constData());
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(thumbPage, QUrl(QStringLiteral("qrc:/bench/ThumbPage.qml")));
    double growth = 0;
    for (auto _ : state) {
        // Taken after the engine and component are ready, so the growth covers the window, its
        // thumbnails and their pictures.
        const double before = residentBytes();
        std::unique_ptr<QObject> window(component.createWithInitialProperties({{"posters", host.urls}}));
        if (!window) {
            state.SkipWithError(component.errorString().toUtf8().constData());
            return;
        }
        EventLoopTiming::spin(60000, [&] { return readyPosters(window.get()) == thumbCount; });
        // The wait also ends after 60 s, so the count is checked again: growth with some posters
        // missing would look better than it is.
        if (readyPosters(window.get()) != thumbCount) {
            state.SkipWithError("not every poster was shown");
            return;
        }
        EventLoopTiming::spin(500);  // drawn
        // Read while the window is still alive and holds its pictures, then turned from bytes into
        // units of 1024 × 1024.
        growth = (residentBytes() - before) / (1024.0 * 1024.0);
    }
    state.counters["rss_growth_mb"] = growth;
}
// One iteration, because memory the process keeps from a first round would raise the starting
// value of a second and hide part of its growth.
BENCHMARK(ThumbnailsOverLargeJpegs)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform plugin when it is made.
    // A value set from outside is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    SoftwareRasteriser::configure();
    QGuiApplication application(argc, argv);
    // Rows refer to benchmarks by function name and to the memory figure by its counter name
    // "rss_growth_mb", so those names must stay in step with the code above. The rows that are
    // only reported set no limit: they help to explain the measured ones.
    return BenchTable::run(
        argc, argv,
        {{"24 layout icons × 30 elements: first frame", {"IconPageFirstFrame"}, std::nullopt, "", "ms",
          BenchTable::atMost(50)},
         {"24 layout icons × 30 elements: first frame vs QPainter", {"IconPageFirstFrame"},
          BenchTable::Figure{"IconPagePainted"}, "QPainter into 24 QImages", "ms", BenchTable::ratioAtMost(1.5)},
         {"24 plain rectangles: first frame (the window's own floor)", {"PlainPageFirstFrame"}, std::nullopt, "",
          "ms", BenchTable::reportedOnly()},
         {"24 layout icons × 30 elements: CPU of the first frame vs QPainter", BenchTable::Figure::cpuTime("IconPageFirstFrame"),
          BenchTable::Figure::cpuTime("IconPagePainted"), "QPainter into 24 QImages (CPU)", "ms", BenchTable::reportedOnly()},
         {"40 library thumbnails over 6000×4000 JPEGs: RSS growth", {"ThumbnailsOverLargeJpegs", "rss_growth_mb"},
          std::nullopt, "", "MB", BenchTable::atMost(80)}});
}
