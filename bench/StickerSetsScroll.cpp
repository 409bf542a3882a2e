// The content hub's sticker set grid scrolled end to end: 300 sets of 12
// stickers, each sticker a 1024 × 1024 PNG served by the stand-in service
// over loopback HTTP (12 uploaded files, each address distinct by its query,
// so nothing is shared through the picture cache). The screen is shown
// offscreen at 1200 × 800 on a store pointed at the service; the grid moves
// 90 points every 16 ms from its top to its end, then waits until every
// picture on screen is ready. Run twice in one process: the pictures decoded
// at their cell's size (as the screen does), then at full size.
// Measured:
// - the process's resident memory at its highest during the scroll and the
//   wait, less the memory with the screen shown (target: at most 150 MB at
//   cell size; at full size, expect at least 4 times more);
// - the most delegate rows alive at once, less the rows the view shows
//   (target: at most 2).

#include "BenchTable.h"
#include "DemoBoothService.h"
#include "EventLoopTiming.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include "Content/StickerSetsScreenModel.h"
#include "Core/ProcessHeap.h"
#include "Service/APIClient.h"
#include "Service/ContentStore.h"
#include "UI/Font.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QQuickItem>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int stickerSetCount = 300;
constexpr int stickersPerSet = 12;
constexpr double stickerScrollStep = 90;

DemoBoothService* stickerService = nullptr;

double stickerResidentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

QByteArray stickerPicture(int index) {
    QImage image(1024, 1024, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(512, 512, 480);
    gradient.setColorAt(0, QColor::fromHsv(index * 30 % 360, 120, 255));
    gradient.setColorAt(1, QColor::fromHsv(index * 30 % 360, 255, 160));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(40, 40, 944, 944));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// 12 pictures uploaded once, then 300 sets copying them under addresses
// made distinct by a query.
std::string stickerSeedSets() {
    QList<QUrl> pictures;
    for (int i = 0; i < stickersPerSet; ++i) {
        const QUrl url = stickerService->uploadAsset(QStringLiteral("demo-mirror"), stickerPicture(i), "image/png",
                                                     QByteArray("sticker-") + QByteArray::number(i) + ".png");
        if (url.isEmpty()) return "the upload of a sticker picture failed";
        pictures.append(url);
    }
    for (int set = 0; set < stickerSetCount; ++set) {
        QJsonArray stickers;
        for (int i = 0; i < stickersPerSet; ++i) {
            QUrl url = pictures.at(i);
            url.setQuery(QStringLiteral("copy=%1").arg(set * stickersPerSet + i));
            stickers.append(QJsonObject{{"id", QStringLiteral("st_%1_%2").arg(set).arg(i)}, {"url", url.toString()}});
        }
        const QJsonObject answer = stickerService->send(
            "POST", QStringLiteral("device/sticker-sets"),
            QJsonObject{{"name", QStringLiteral("Bench set %1").arg(set)}, {"stickers", stickers}});
        if (!answer.contains(QStringLiteral("stickerSet"))) return "the creation of a sticker set failed";
    }
    return {};
}

void stickerCollect(QQuickItem* item, const char* objectName, QList<QQuickItem*>& out) {
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == QLatin1String(objectName)) out.append(child);
        stickerCollect(child, objectName, out);
    }
}

bool stickerPicturesReady(QQuickItem* grid) {
    QList<QQuickItem*> pictures;
    stickerCollect(grid, "stickerPreviewImage", pictures);
    int loaded = 0;
    for (QQuickItem* picture : pictures) {
        if (picture->property("source").toUrl().isEmpty()) continue;
        const int status = picture->property("status").toInt();
        if (status == 2) return false;   // still loading
        ++loaded;
    }
    return loaded > 0;
}

void stickerScroll(benchmark::State& state, bool atCellSize) {
    double growth = 0;
    double extraRows = 0;
    for (auto _ : state) {
        APIClient client(QUrl(stickerService->origin + QStringLiteral("/api/v1")));
        const QString token = stickerService->token;
        ContentStore store(ContentStore::Options{.client = &client, .token = [token] { return std::optional(token); }});
        StickerSetsScreenModel model(&store);
        QmlViewLoader loader;
        QString error;
        if (!loader.load(QStringLiteral("StickerSetsScreen"),
                         {{"screenModel", QVariant::fromValue<QObject*>(&model)}, {"decodesAtCellSize", atCellSize}},
                         1200, 800, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        EventLoopTiming::spin(60000, [&] { return !model.loading(); });
        if (model.stickerSets()->count() < stickerSetCount) {
            state.SkipWithError("the sets did not load");
            return;
        }
        QQuickItem* grid = loader.item(QStringLiteral("stickerSetsScreen"));
        EventLoopTiming::spin(60000, [&] { return grid && stickerPicturesReady(grid); });
        const double before = stickerResidentMegabytes();
        double highest = before;
        const double cellHeight = grid->property("cellHeight").toDouble();
        const double visibleRows = std::ceil(grid->height() / cellHeight) + 1;
        double mostRows = 0;
        auto sample = [&] {
            highest = std::max(highest, stickerResidentMegabytes());
            QList<QQuickItem*> cells;
            stickerCollect(grid, "stickerSetCell", cells);
            mostRows = std::max(mostRows, std::ceil(double(cells.size()) / 4));
        };
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, sample);
        sampler.start(20);

        bool atEnd = false;
        QTimer step;
        QObject::connect(&step, &QTimer::timeout, [&] {
            const double end = grid->property("originY").toDouble() + grid->property("contentHeight").toDouble() -
                               grid->height();
            const double next = std::min(end, grid->property("contentY").toDouble() + stickerScrollStep);
            grid->setProperty("contentY", next);
            if (next >= end) atEnd = true;
        });
        step.start(16);
        EventLoopTiming::spin(180000, [&] { return atEnd; });
        step.stop();
        EventLoopTiming::spin(120000, [&] { return stickerPicturesReady(grid); });
        sample();
        sampler.stop();
        growth = highest - before;
        extraRows = mostRows - visibleRows;
        if (!atEnd || !stickerPicturesReady(grid)) {
            state.SkipWithError("the grid did not reach its end with its pictures");
            return;
        }
    }
    state.counters["growth_mb"] = growth;
    state.counters["extra_rows"] = extraRows;
}

void StickerSetsScrollCellSize(benchmark::State& state) { stickerScroll(state, true); }
void StickerSetsScrollFullSize(benchmark::State& state) { stickerScroll(state, false); }

}  // namespace

BENCHMARK(StickerSetsScrollCellSize)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StickerSetsScrollFullSize)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    ProcessHeap::limitHeaps();   // as the app's main() does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    Font::registerApplicationFaces();
    DemoBoothService service(QStringLiteral("BENCH-STICKER-SETS"));
    stickerService = &service;
    if (!service.failure.empty()) {
        std::fprintf(stderr, "%s\n", service.failure.c_str());
        return 1;
    }
    if (const std::string failure = stickerSeedSets(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    const int result = BenchTable::run(
        argc, argv,
        {{"sticker sets, 300 × 12 × 1024² scrolled: memory growth at cell size",
          BenchTable::Figure{"StickerSetsScrollCellSize", "growth_mb"}, std::nullopt, "", "MB", BenchTable::atMost(150)},
         {"sticker sets scrolled: memory growth, full size beside cell size",
          BenchTable::Figure{"StickerSetsScrollFullSize", "growth_mb"},
          BenchTable::Figure{"StickerSetsScrollCellSize", "growth_mb"}, "cell size", "MB",
          BenchTable::ratioAtLeast(4)},
         {"sticker sets scrolled: delegate rows alive beyond the visible ones",
          BenchTable::Figure{"StickerSetsScrollCellSize", "extra_rows"}, std::nullopt, "", "rows",
          BenchTable::atMost(2)}});
    stickerService = nullptr;
    TestEnvironment::tearDown();
    return result;
}
