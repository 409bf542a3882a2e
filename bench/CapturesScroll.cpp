// The Captures tab's grid scrolled end to end: 500 photo captures whose only
// picture is a 12-megapixel camera JPEG (no thumbnail), served by the stand-in
// service over loopback HTTP (20 uploaded files, each address distinct by its
// query, so nothing is shared through the picture cache). The tab is shown
// offscreen at 1200 × 800; the grid moves 90 points every 16 ms from its top
// to its end, then waits until every tile on screen shows its picture. As in
// the app, what the view loads asynchronously is made in short slices between
// frames (SlicedIncubationController on the engine).
// Measured in one run:
// - the process's resident memory at its highest during the scroll and the
//   wait, less the memory with the tab shown and no captures (target: at most
//   150 MB);
// - the longest gap of the GUI thread's 1 ms probe from the list's arrival
//   through the scroll and the wait (target: at most 16 ms); the longest gap
//   of each phase (the list shown, the scroll, the wait) is a counter of its
//   own.

#include "BenchTable.h"
#include "DemoBoothService.h"
#include "EventLoopTiming.h"
#include "QmlViewLoader.h"
#include "SyntheticPhoto.h"
#include "TestEnvironment.h"

#include "Core/ProcessHeap.h"
#include "Model/BoothEvent.h"
#include "Model/EventMedia.h"
#include "Operator/EventCapturesTabModel.h"
#include "Service/EventStore.h"
#include "Service/NetworkStatus.h"
#include "UI/DownsampledRemoteImageModel.h"
#include "UI/Font.h"
#include "UI/SlicedIncubationController.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QQuickItem>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int scrollCaptures = 500;
constexpr int scrollHostedFiles = 20;
constexpr double scrollStep = 90;

DemoBoothService* scrollService = nullptr;
QList<QUrl> scrollPictures;   // the hosted JPEGs

double scrollResidentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

std::string scrollHostPictures() {
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(BenchPhotos::syntheticPhoto(4000, 3000));
    }
    for (int i = 0; i < scrollHostedFiles; ++i) {
        const QUrl url = scrollService->uploadAsset(QStringLiteral("demo-mirror"), jpeg, "image/jpeg",
                                                QByteArray("capture-") + QByteArray::number(i) + ".jpg");
        if (url.isEmpty()) return "the upload of a picture failed";
        scrollPictures.append(url);
    }
    // A query keeps each address apart and still names the same file.
    QNetworkAccessManager check;
    QUrl probe = scrollPictures.first();
    probe.setQuery(QStringLiteral("copy=1"));
    std::unique_ptr<QNetworkReply> reply(check.get(QNetworkRequest(probe)));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (reply->readAll() != jpeg) return "a picture's address with a query does not serve it";
    return {};
}

QList<EventMedia> scrollCaptureList() {
    QList<EventMedia> items;
    const QDateTime start(QDate(2026, 5, 2), QTime(18, 0), Qt::UTC);
    for (int i = 0; i < scrollCaptures; ++i) {
        EventMedia media;
        media.id = QStringLiteral("capture-%1").arg(i);
        media.mediaType = QStringLiteral("photo");
        QUrl url = scrollPictures.at(i % scrollHostedFiles);
        url.setQuery(QStringLiteral("copy=%1").arg(i));
        media.url = url.toString();
        media.createdAt = start.addSecs(i).toString(Qt::ISODate);
        items.append(media);
    }
    return items;
}

// The picture models of the tiles the grid holds now.
void scrollCollectPictures(QQuickItem* item, QList<DownsampledRemoteImageModel*>& out) {
    for (QObject* child : item->children())
        if (auto* picture = qobject_cast<DownsampledRemoteImageModel*>(child)) out.append(picture);
    for (QQuickItem* child : item->childItems()) scrollCollectPictures(child, out);
}

bool scrollEveryTileShown(QQuickItem* grid) {
    QList<DownsampledRemoteImageModel*> pictures;
    scrollCollectPictures(grid, pictures);
    return !pictures.isEmpty() &&
           std::all_of(pictures.begin(), pictures.end(), [](const auto* picture) { return picture->hasImage(); });
}

void CapturesGridScroll(benchmark::State& state) {
    if (scrollPictures.size() != scrollHostedFiles) {
        state.SkipWithError("no pictures hosted");
        return;
    }
    double growth = 0;
    double gap = 0;
    for (auto _ : state) {
        DownsampledRemoteImageModel::cache().clear();
        EventStore store;
        NetworkStatus network(QUrl(QStringLiteral("http://127.0.0.1:9")), {});
        EventCapturesTabModel model;
        BoothEvent event;
        event.name = QStringLiteral("Summer Gala");
        event.boothType = QStringLiteral("Mirror");
        event.serverID = QStringLiteral("demo-mirror");
        model.open(&store, event, nullptr, &network);
        model.applyLoad(QList<EventMedia>{}, QString());
        QmlViewLoader loader;
        QString error;
        if (!loader.load(QStringLiteral("EventCapturesTab"), {{"model", QVariant::fromValue<QObject*>(&model)}}, 1200,
                         800, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // Asynchronous parts are made in short slices between frames, by the
        // controller the app installs on its engine.
        SlicedIncubationController::installOn(loader.engine());
        EventLoopTiming::spin(300);
        const double before = scrollResidentMegabytes();
        double highest = before;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { highest = std::max(highest, scrollResidentMegabytes()); });
        sampler.start(20);

        EventLoopTiming::GapProbe probe;
        probe.start();
        model.applyLoad(scrollCaptureList(), QString());
        QQuickItem* grid = loader.item(QStringLiteral("capturesGrid"));
        if (!grid) {
            state.SkipWithError("no grid");
            return;
        }
        EventLoopTiming::spin(50);
        const double loadGap = probe.stop();
        probe.start();
        bool atEnd = false;
        QTimer step;
        QObject::connect(&step, &QTimer::timeout, [&] {
            const double end = grid->property("originY").toDouble() + grid->property("contentHeight").toDouble() -
                               grid->height();
            const double next = std::min(end, grid->property("contentY").toDouble() + scrollStep);
            grid->setProperty("contentY", next);
            if (next >= end) atEnd = true;
        });
        step.start(16);
        EventLoopTiming::spin(120000, [&] { return atEnd; });
        step.stop();
        const double scrollGap = probe.stop();
        probe.start();
        EventLoopTiming::spin(120000, [&] { return scrollEveryTileShown(grid); });
        const bool shown = scrollEveryTileShown(grid);
        const double settleGap = probe.stop();
        gap = std::max({loadGap, scrollGap, settleGap});
        state.counters["gap_load_ms"] = loadGap;
        state.counters["gap_scroll_ms"] = scrollGap;
        state.counters["gap_settle_ms"] = settleGap;
        sampler.stop();
        highest = std::max(highest, scrollResidentMegabytes());
        growth = highest - before;
        if (!atEnd || !shown) {
            state.SkipWithError("the grid did not reach its end with its pictures");
            return;
        }
    }
    state.counters["growth_mb"] = growth;
    state.counters["gap_ms"] = gap;
}

}  // namespace

BENCHMARK(CapturesGridScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    ProcessHeap::limitHeaps();   // as the app's main() does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    Font::registerApplicationFaces();
    DemoBoothService service(QStringLiteral("BENCH-CAPTURES-SCROLL"));
    scrollService = &service;
    if (!service.failure.empty()) {
        std::fprintf(stderr, "%s\n", service.failure.c_str());
        return 1;
    }
    if (const std::string failure = scrollHostPictures(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    const int result = BenchTable::run(
        argc, argv,
        {{"captures grid, 500 × 12 MP scrolled: memory growth", BenchTable::Figure{"CapturesGridScroll", "growth_mb"},
          std::nullopt, "", "MB", BenchTable::atMost(150)},
         {"captures grid, 500 × 12 MP scrolled: longest GUI-thread gap",
          BenchTable::Figure{"CapturesGridScroll", "gap_ms"}, std::nullopt, "", "ms", BenchTable::atMost(16)}});
    scrollService = nullptr;
    TestEnvironment::tearDown();
    return result;
}
