// The colour filters card's previews of 24 filters (12 ".cube" tables of 33³
// served by the stand-in service, 12 built-in looks) on the service's demo
// photo, with the photo and the tables already in the shared caches: the
// card from its list to the published previews, against the bare
// parse-and-apply calls on the same small photo in the same run. A 1 ms
// timer on the GUI thread notes the longest gap while the card renders.
// Targets: the card at most 1.3 times the bare calls; the longest stall at
// most 16 ms.

#include "BenchTable.h"
#include "DemoBoothService.h"
#include "EventLoopTiming.h"

#include "Core/UserDefaults.h"
#include "Media/ColorFilterProcessor.h"
#include "Media/RemoteImageCache.h"
#include "Media/RemoteLUTCache.h"
#include "Service/APIClient.h"
#include "Service/ContentStore.h"
#include "Settings/ColorFiltersCardModel.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

struct Stage {
    std::unique_ptr<DemoBoothService> service;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<ContentStore> content;
    QList<FilterItem> filters;
    QHash<QString, QByteArray> cubes;
    QImage small;
    EventLoopTiming::GapProbe probe;
    bool ready = false;
};
std::unique_ptr<Stage> previewStage;

QByteArray cubeText(int variant) {
    QByteArray out = "LUT_3D_SIZE 33\n";
    const double warm = 1.0 + variant * 0.01;
    for (int b = 0; b < 33; ++b)
        for (int g = 0; g < 33; ++g)
            for (int r = 0; r < 33; ++r)
                out += QByteArray::number(std::min(1.0, std::pow(r / 32.0, 0.9) * warm), 'f', 6) + ' ' +
                       QByteArray::number(std::pow(g / 32.0, 0.95), 'f', 6) + ' ' +
                       QByteArray::number(std::pow(b / 32.0, 1.05) * 0.92, 'f', 6) + '\n';
    return out;
}

template <typename T>
T await(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

bool prepare() {
    Stage& s = *previewStage;
    s.service = std::make_unique<DemoBoothService>(QStringLiteral("bench-effects-previews"));
    if (!s.service->failure.empty()) {
        std::fprintf(stderr, "%s\n", s.service->failure.c_str());
        return false;
    }
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), s.service->origin);
    s.client = std::make_unique<APIClient>(QUrl(s.service->origin + QStringLiteral("/api/v1")));
    const QString token = s.service->token;
    s.content = std::make_unique<ContentStore>(
        ContentStore::Options{.client = s.client.get(), .token = [token] { return std::optional<QString>(token); }});
    const QStringList keys = ColorFilterProcessor::builtinKeys();
    try {
        for (int i = 0; i < 12; ++i) {
            FilterItem uploaded = await(s.content->uploadFilter(QStringLiteral("Cube %1").arg(i + 1), cubeText(i)));
            s.filters.append(uploaded);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cube upload failed: %s\n", error.what());
        return false;
    }
    for (int i = 0; i < 12; ++i)
        s.filters.append({QStringLiteral("builtin_%1").arg(i), keys.at(i), keys.at(i), std::nullopt});
    // Warm caches: the demo photo and every table.
    const std::optional<QImage> photo =
        await(RemoteImageCache::shared().image(s.service->origin + QStringLiteral("/demo-photos/1.jpg")));
    if (!photo) {
        std::fprintf(stderr, "no demo photo\n");
        return false;
    }
    for (const FilterItem& filter : s.filters)
        if (filter.cubeUrl) {
            const std::optional<QByteArray> bytes = await(RemoteLUTCache::shared().cubeData(*filter.cubeUrl));
            if (!bytes) return false;
            s.cubes.insert(filter.id, *bytes);
        }
    s.small = ColorFilterProcessor::downscaled(*photo, ColorFiltersCardModel::previewMaxDimension);
    std::printf("demo photo %dx%d, previews %dx%d, %lld filters\n", photo->width(), photo->height(), s.small.width(),
                s.small.height(), qlonglong(s.filters.size()));
    s.ready = true;
    return true;
}

// The bare calls: each filter parsed and applied on the small photo.
void BM_BareParseAndApply(benchmark::State& state) {
    Stage& s = *previewStage;
    if (!s.ready) return state.SkipWithError("no stage");
    for (auto _ : state) {
        for (const FilterItem& filter : s.filters) {
            const std::optional<QByteArray> cube =
                s.cubes.contains(filter.id) ? std::optional(s.cubes.value(filter.id)) : std::nullopt;
            const QImage out = ColorFilterProcessor::apply(
                RemoteFilter{.id = filter.id, .name = filter.name, .builtinKey = filter.builtinKey, .cubeUrl = filter.cubeUrl},
                s.small, cube);
            benchmark::DoNotOptimize(out.constBits());
        }
    }
}

// The card: from its list to the previews published, on the running loop.
void BM_CardPreviews(benchmark::State& state) {
    Stage& s = *previewStage;
    if (!s.ready) return state.SkipWithError("no stage");
    EffectCardHost host;
    host.content = s.content.get();
    double longest = 0;
    for (auto _ : state) {
        ColorFiltersCardModel card(host);
        bool ended = false;
        QEventLoop loop;
        QObject::connect(&card, &ColorFiltersCardModel::previewsEnded, &loop, [&] {
            ended = true;
            loop.quit();
        });
        s.probe.start();
        QElapsedTimer clock;
        clock.start();
        card.previewFilters(s.filters);
        if (!ended) loop.exec();
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        longest = std::max(longest, s.probe.stop());
        state.SetIterationTime(elapsed);
        if (card.tiles()->thumbnails().size() != s.filters.size()) state.SkipWithError("previews missing");
    }
    state.counters["stall_ms"] = longest;
}

}  // namespace

BENCHMARK(BM_BareParseAndApply)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CardPreviews)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    previewStage = std::make_unique<Stage>();
    prepare();
    const std::vector<BenchTable::Row> rows = {
        {"effects tab: previews of 24 filters, warm caches", {"BM_CardPreviews"}, BenchTable::Figure("BM_BareParseAndApply"),
         "bare parse and apply", "ms", BenchTable::ratioAtMost(1.3)},
        {"effects tab: longest GUI stall while previewing", {"BM_CardPreviews", "stall_ms"}, std::nullopt, "", "ms",
         BenchTable::atMost(16)},
    };
    const int result = BenchTable::run(argc, argv, rows);
    previewStage.reset();
    return result;
}
