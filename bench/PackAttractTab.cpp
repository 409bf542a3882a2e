// A template pack's attract tab with 24 video cards (TemplatePackDetailView on
// its attract tab, each card showing its video's grabbed first frame until it
// is played) against 24 QML MediaPlayers, each with a VideoOutput, with their
// sources set to the same 24 addresses. The videos are the stand-in booth
// service's demo attract clips (portrait and landscape), served by it over
// loopback HTTP, six cards each.
//
// The figure is the resident memory the scene adds: each side runs in a child
// process of this binary set up as the app is (its heap limit, the window's
// renderer, the kit's typefaces, a 1280x800 window importing QtMultimedia and
// the module), which reads its resident size with the empty window shown,
// then makes the scene, waits until every card has its frame (or every
// player its media), lets the window draw for a while and reads it again.
// Each side keeps its least of three children, since other work on the
// machine only ever adds; a child that fails is made again, twice at most.
// Target: at most 0.25 x the players'.
//
// bench-needs: display (scripts/bench runs it under Xvfb)

#include "BenchTable.h"
#include "DemoBoothService.h"
#include "EventLoopTiming.h"
#include "ProcessMemory.h"

#include "Content/TemplatePackDetailViewModel.h"
#include "Core/ProcessHeap.h"
#include "Model/RemoteTemplatePack.h"
#include "Platform/RenderLoop.h"
#include "Platform/SoftwareRasteriser.h"
#include "UI/Font.h"
#include "UI/RemoteVideoThumbnailModel.h"
#include "UI/SymbolImageProvider.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int cards = 24;
constexpr int rounds = 3;
constexpr int retries = 2;
constexpr int settleMs = 2000;  // drawing after the scene is ready, before the reading
const char sideOption[] = "--pack-attract-side=";

// The empty window both sides start from; the scene goes into its holder.
const char* windowScene = R"(
import QtQuick
import QtMultimedia
import Vorquillane
Window {
    width: 1280
    height: 800
    visible: true
    color: "white"
    Item {
        objectName: "sceneHolder"
        anchors.fill: parent
    }
}
)";

const char* attractTabScene = R"(
import QtQuick
import Vorquillane
TemplatePackDetailView {
    anchors.fill: parent
}
)";

// The peer: the same cards' boxes, 240 wide, each a MediaPlayer with its
// source set, drawing into a VideoOutput.
const char* playersScene = R"(
import QtQuick
import QtMultimedia
Flow {
    id: grid
    property var addresses: []
    anchors.fill: parent
    anchors.margins: 24
    spacing: 16
    Repeater {
        model: grid.addresses
        delegate: Rectangle {
            id: card
            required property string modelData
            width: 240
            height: 240
            color: "black"
            MediaPlayer {
                source: card.modelData
                videoOutput: output
            }
            VideoOutput {
                id: output
                anchors.fill: parent
            }
        }
    }
}
)";

// Every object of type T under `object`: its QObject children and, for an
// item, what a Repeater made under it.
template <typename T>
void collect(QObject* object, QList<T*>& found) {
    if (auto* match = qobject_cast<T*>(object); match && !found.contains(match)) found.append(match);
    for (QObject* child : object->children()) collect(child, found);
    if (auto* item = qobject_cast<QQuickItem*>(object))
        for (QQuickItem* child : item->childItems()) collect(child, found);
}

// A player whose source is set and opened: loaded, or on to buffering.
bool loaded(QMediaPlayer::MediaStatus status) {
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
           status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::StalledMedia;
}

// The child's side: prints "scene-growth-kib N" and returns 0, or an error line and 1.
int runSide(const QString& side, const QString& packFile) {
    QFile file(packFile);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "pack-attract: cannot read %s\n", qPrintable(packFile));
        return 1;
    }
    const RemoteTemplatePackDetail pack =
        RemoteTemplatePackDetail::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    Font::registerApplicationFaces();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    SymbolImageProvider::installOn(engine);
    QQmlComponent windowComponent(&engine);
    windowComponent.setData(windowScene, QUrl(QStringLiteral("qrc:/bench/PackAttractWindow.qml")));
    std::unique_ptr<QObject> window(windowComponent.create());
    if (!window) {
        std::fprintf(stderr, "pack-attract: %s\n", qPrintable(windowComponent.errorString()));
        return 1;
    }
    auto* holder = window->findChild<QQuickItem*>(QStringLiteral("sceneHolder"));
    EventLoopTiming::spin(settleMs);
    const qint64 before = ProcessMemory::statusKiB("VmRSS:");

    QQmlComponent sceneComponent(&engine);
    TemplatePackDetailViewModel model;
    QVariantMap properties;
    if (side == QLatin1String("ours")) {
        sceneComponent.setData(attractTabScene, QUrl(QStringLiteral("qrc:/bench/PackAttractTab.qml")));
        model.setPackID(pack.id);
        model.applyLoaded(pack);
        model.setTab(TemplatePackDetailViewModel::Tab::attractScreen);
        properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(&model));
    } else {
        sceneComponent.setData(playersScene, QUrl(QStringLiteral("qrc:/bench/PackAttractPlayers.qml")));
        QStringList addresses;
        for (const RemoteAttractVideoAsset& video : pack.attractScreenVideos) addresses.append(video.url);
        properties.insert(QStringLiteral("addresses"), addresses);
    }
    std::unique_ptr<QObject> scene(sceneComponent.createWithInitialProperties(properties));
    auto* sceneItem = qobject_cast<QQuickItem*>(scene.get());
    if (!sceneItem || !holder) {
        std::fprintf(stderr, "pack-attract: %s\n", qPrintable(sceneComponent.errorString()));
        return 1;
    }
    sceneItem->setParentItem(holder);

    // Ready: every card's frame grabbed, or every player's media loaded.
    int ready = 0;
    const bool settled = [&] {
        bool done = false;
        EventLoopTiming::spin(60000, [&] {
            ready = 0;
            if (side == QLatin1String("ours")) {
                QList<RemoteVideoThumbnailModel*> frames;
                collect(sceneItem, frames);
                for (RemoteVideoThumbnailModel* frame : frames) ready += frame->hasImage() ? 1 : 0;
            } else {
                QList<QMediaPlayer*> players;
                collect(sceneItem, players);
                for (QMediaPlayer* player : players) ready += loaded(player->mediaStatus()) ? 1 : 0;
            }
            done = ready == cards;
            return done;
        });
        return done;
    }();
    if (!settled) {
        std::fprintf(stderr, "pack-attract: only %d of %d %s ready\n", ready, cards,
                     side == QLatin1String("ours") ? "cards" : "players");
        return 1;
    }
    EventLoopTiming::spin(settleMs);
    const qint64 after = ProcessMemory::statusKiB("VmRSS:");
    std::printf("scene-growth-kib %lld\n", static_cast<long long>(after - before));
    std::fflush(stdout);
    scene.reset();
    return 0;
}

// The demo pack's attract videos, repeated to 24 cards, as a pack's JSON file.
struct PackInput {
    QTemporaryDir folder;
    DemoBoothService service{QStringLiteral("BENCH-PACK-ATTRACT")};
    QString packFile;
    std::string failure;

    PackInput() {
        if (!service.failure.empty()) {
            failure = service.failure;
            return;
        }
        const QJsonObject pack = service.send("GET", QStringLiteral("device/template-packs/pack_garden_party"))
                                     .value(QStringLiteral("pack"))
                                     .toObject();
        const QJsonArray demoVideos = pack.value(QStringLiteral("attractScreenVideos")).toArray();
        if (demoVideos.isEmpty()) {
            failure = "the demo pack has no attract videos";
            return;
        }
        QJsonArray videos;
        for (int i = 0; i < cards; ++i) {
            QJsonObject video = demoVideos.at(i % demoVideos.size()).toObject();
            video.insert(QStringLiteral("id"), QStringLiteral("bench-attract-%1").arg(i));
            video.insert(QStringLiteral("label"), QStringLiteral("Attract video %1").arg(i + 1));
            videos.append(video);
        }
        QJsonObject benchPack = pack;
        benchPack.insert(QStringLiteral("attractScreenVideos"), videos);
        packFile = folder.filePath(QStringLiteral("pack.json"));
        QFile file(packFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(benchPack).toJson()) <= 0)
            failure = "cannot write the pack file";
    }
};

PackInput& packInput() {
    static PackInput input;
    return input;
}

// One child on `side`; the scene's growth in KiB, or nothing.
std::optional<qint64> childGrowth(const QString& side, std::string& failure) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(sideOption) + side, packInput().packFile});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(5000);
        failure = "the scene's process did not finish";
        return std::nullopt;
    }
    const QByteArray output = child.readAllStandardOutput();
    const qsizetype at = output.indexOf("scene-growth-kib ");
    if (child.exitCode() != 0 || at < 0) {
        failure = "the scene's process failed (see its error output)";
        return std::nullopt;
    }
    return output.mid(at + 17).split('\n').first().trimmed().toLongLong();
}

void measure(benchmark::State& state, const QString& side) {
    if (!packInput().failure.empty()) {
        state.SkipWithError(packInput().failure.c_str());
        return;
    }
    std::optional<qint64> least;
    for (auto _ : state) {
        // A child whose scene never became ready (the players' media now and
        // then stalls while loading) measured nothing; another one is made in
        // its place, a few times at most.
        int measured = 0;
        std::string failure;
        for (int attempt = 0; measured < rounds && attempt < rounds + retries; ++attempt) {
            const std::optional<qint64> growth = childGrowth(side, failure);
            if (!growth) continue;
            least = least ? std::min(*least, *growth) : *growth;
            ++measured;
        }
        if (measured < rounds) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime(1);
    }
    state.counters["rss_growth_MB"] = double(*least) * 1024.0 / 1e6;
}

void AttractTab24VideoCards(benchmark::State& state) { measure(state, QStringLiteral("ours")); }
void MediaPlayers24WithSources(benchmark::State& state) { measure(state, QStringLiteral("peer")); }

}  // namespace

BENCHMARK(AttractTab24VideoCards)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MediaPlayers24WithSources)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // As the app starts.
    ProcessHeap::limitHeaps();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    SoftwareRasteriser::configure();
    RenderLoop::renderOnGuiThread();
    QGuiApplication application(argc, argv);
    if (argc == 3 && std::strncmp(argv[1], sideOption, std::strlen(sideOption)) == 0)
        return runSide(QString::fromLatin1(argv[1] + std::strlen(sideOption)), QString::fromLocal8Bit(argv[2]));
    return BenchTable::run(argc, argv,
                           {{"Pack attract tab, 24 video cards: resident memory added",
                             {"AttractTab24VideoCards", "rss_growth_MB"},
                             BenchTable::Figure{"MediaPlayers24WithSources", "rss_growth_MB"},
                             "24 QML MediaPlayers with VideoOutput, sources set", "MB",
                             BenchTable::ratioAtMost(0.25)}});
}
