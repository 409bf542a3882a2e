// The GUI thread while the share screen's QR cover opens on a 12 MP photo
// and on a 200 MB video, and while the gallery item preview opens on a local
// 24 MP capture: a 1 ms timer on the GUI thread notes the longest gap
// between its ticks over each opening.
//
// The screens are driven as the views drive them: the share screen appears
// on a session holding the capture, the QR tile is pressed, the QR code
// screen's model is made, given its payload by the share model and told it
// appeared (its code read back on every change, as its binding does); the
// preview overlay is made on the item, sized and asked for its still, which
// the card reads (and sizes itself by) when it comes. The QR code screen's
// path check finds no network.
//
// The peer is the same probe over an idle loop of the same length in the
// same run, for the machine's own noise. Target, printed with the figures:
// the longest stall of the median opening at most 16 ms (the worst opening
// is reported beside it).

#include "BenchMovies.h"
#include "BenchTable.h"
#include "BoothSessionFixture.h"
#include "EventLoopTiming.h"
#include "SyntheticPhoto.h"

#include "Booth/BoothViewModel.h"
#include "Gallery/MediaPreviewOverlayModel.h"
#include "Guest/QRCodeFullScreenViewModel.h"
#include "Guest/ShareViewModel.h"
#include "Model/BoothSettings.h"
#include "Model/CapturedMedia.h"
#include "Model/EventMedia.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int openingWindowMs = 1500;
constexpr int iterations = 9;
constexpr int stillWaitMs = 15000;

// What the openings share: a session, the captures on disk, the probe.
struct Stage {
    QTemporaryDir folder;
    BoothSessionFixture session;
    QImage photo;          // 12 MP
    QImage clipPreview;    // the video's first frame
    QString videoPath;     // about 200 MB
    QString capturePath;   // a 24 MP JPEG
    EventLoopTiming::GapProbe probe;
    bool ready = false;
};

// Made in main() and gone before the application object.
std::unique_ptr<Stage> shareStallStage;
Stage& stage() { return *shareStallStage; }

bool prepareStage() {
    Stage& s = stage();
    QString why;
    if (!s.session.apply(QJsonObject(), &why)) {
        std::fprintf(stderr, "no session: %s\n", qPrintable(why));
        return false;
    }
    BoothSettings& settings = s.session.settings();
    settings.setEventServerID(QStringLiteral("stall-bench"));
    settings.setSharingOptions({SharingOption::qrCode, SharingOption::email, SharingOption::sms});
    settings.setPrintingEnabled(false);
    settings.setPrintAutomatically(false);

    s.photo = BenchPhotos::syntheticPhoto(4000, 3000);
    s.clipPreview = s.photo.scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // 80 s at 20 Mbit/s: about 200 MB.
    s.videoPath = s.folder.filePath(QStringLiteral("clip.mp4"));
    if (!BenchMovies::makeRecording(s.videoPath, 80)) {
        std::fprintf(stderr, "could not make the video\n");
        return false;
    }
    std::printf("video: %.0f MB\n", double(QFileInfo(s.videoPath).size()) / 1e6);

    s.capturePath = s.folder.filePath(QStringLiteral("capture.jpg"));
    QImageWriter writer(s.capturePath, "jpeg");
    writer.setQuality(90);
    if (!writer.write(s.photo.scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))) {
        std::fprintf(stderr, "could not write the 24 MP capture\n");
        return false;
    }
    std::printf("capture: 6000x4000, %.1f MB\n", double(QFileInfo(s.capturePath).size()) / 1e6);
    s.ready = true;
    return true;
}

// The openings' longest stalls: the median opening's (the figure held to
// the target) and the worst one's.
void noteStalls(benchmark::State& state, std::vector<double> stalls) {
    if (stalls.empty()) return;
    std::sort(stalls.begin(), stalls.end());
    state.counters["stall_ms"] = stalls[stalls.size() / 2];
    state.counters["worst_stall_ms"] = stalls.back();
}

QCoro::Task<bool> noInternetPath() { co_return false; }

// Opens the QR cover on the share screen of a session holding `media`, once
// per iteration, and notes the longest stall of each.
void openQRCover(benchmark::State& state, const CapturedMedia& media) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no stage");
        return;
    }
    BoothViewModel& session = s.session.viewModel();
    session.setCapturedMedia(media);
    ShareViewDependencies dependencies;
    dependencies.print = [](const QImage&, BoothSettings*, std::optional<QString>, bool) {};
    dependencies.savePhoto = [](const QImage&) {};
    ShareViewModel share(&session, dependencies);
    share.setViewSize(QSizeF(1200, 800));
    share.appear();
    EventLoopTiming::spin(500);   // the backdrop and the warm-up settle

    std::vector<double> stalls;
    double pressMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        s.probe.start();
        clock.start();
        // The press reads the station code and device token from the
        // keyring in a nested loop that takes no input: not a stall the
        // probe sees, but the time the press holds the screen.
        QElapsedTimer press;
        press.start();
        share.activateTile(QStringLiteral("qrCode"));
        pressMs = std::max(pressMs, double(press.nsecsElapsed()) / 1e6);
        QRCodeFullScreenDependencies qrDependencies;
        qrDependencies.pathCheck = &noInternetPath;
        auto qr = std::make_unique<QRCodeFullScreenViewModel>(std::nullopt, std::nullopt, QStringLiteral("photo"),
                                                              qrDependencies);
        QObject::connect(qr.get(), &QRCodeFullScreenViewModel::qrImageChanged, qr.get(),
                         [view = qr.get()] { benchmark::DoNotOptimize(view->qrImageVariant()); });
        share.attachQRCode(qr.get());
        qr->setViewSize(QSizeF(1200, 800));
        qr->appear();
        EventLoopTiming::spin(openingWindowMs);
        stalls.push_back(s.probe.stop());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        qr->disappear();
        share.setIsShowingQRCode(false);
        qr.reset();
        EventLoopTiming::spin(100);
    }
    noteStalls(state, stalls);
    state.counters["tile_press_ms"] = pressMs;
    session.setCapturedMedia(std::nullopt);
}

void BM_QRCoverPhoto12MP(benchmark::State& state) {
    openQRCover(state, CapturedMedia(MediaKind::photo(stage().photo), QDateTime::currentDateTimeUtc()));
}

void BM_QRCoverVideo200MB(benchmark::State& state) {
    openQRCover(state, CapturedMedia(MediaKind::video(QUrl::fromLocalFile(stage().videoPath), stage().clipPreview),
                                     QDateTime::currentDateTimeUtc()));
}

void BM_PreviewOverlayLocal24MP(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no stage");
        return;
    }
    EventMedia item;
    item.id = QStringLiteral("stall-bench-capture");
    item.mediaType = QStringLiteral("photo");
    item.url = QUrl::fromLocalFile(s.capturePath).toString();
    item.localFileURL = QUrl::fromLocalFile(s.capturePath);

    std::vector<double> stalls;
    bool shown = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        s.probe.start();
        clock.start();
        auto overlay = std::make_unique<MediaPreviewOverlayModel>(item, &s.session.settings(), std::nullopt,
                                                                  MediaPreviewOverlayDependencies());
        QObject::connect(overlay.get(), &MediaPreviewOverlayModel::cardChanged, overlay.get(), [view = overlay.get()] {
            benchmark::DoNotOptimize(view->padImageVariant());
            benchmark::DoNotOptimize(view->cardSize());
        });
        overlay->setViewSize(QSizeF(1200, 800));
        overlay->loadPadImage();
        // Until the still is on the card (its decode may take long on a busy
        // machine), and a little after.
        EventLoopTiming::spin(stillWaitMs, [&] { return overlay->cardKind() == QLatin1String("image"); });
        EventLoopTiming::spin(200);
        stalls.push_back(s.probe.stop());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        shown = shown && overlay->cardKind() == QLatin1String("image");
        overlay.reset();
        EventLoopTiming::spin(100);
    }
    if (!shown) state.SkipWithError("the still did not come within the window");
    noteStalls(state, stalls);
}

// The probe over an idle loop, as long as one opening.
void BM_IdleLoop(benchmark::State& state) {
    std::vector<double> stalls;
    for (auto _ : state) {
        QElapsedTimer clock;
        stage().probe.start();
        clock.start();
        EventLoopTiming::spin(openingWindowMs);
        stalls.push_back(stage().probe.stop());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    noteStalls(state, stalls);
}

}  // namespace

BENCHMARK(BM_IdleLoop)->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QRCoverPhoto12MP)->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QRCoverVideo200MB)->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewOverlayLocal24MP)->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    shareStallStage = std::make_unique<Stage>();
    prepareStage();
    std::vector<BenchTable::Row> rows;
    for (const auto& [row, benchmark] : {std::pair{"share QR cover, 12 MP photo", "BM_QRCoverPhoto12MP"},
                                         {"share QR cover, 200 MB video", "BM_QRCoverVideo200MB"},
                                         {"gallery preview, local 24 MP capture", "BM_PreviewOverlayLocal24MP"}}) {
        rows.push_back({std::string(row) + ": longest GUI stall (median opening)", {benchmark, "stall_ms"},
                        BenchTable::Figure("BM_IdleLoop", "stall_ms"), "idle loop", "ms", BenchTable::atMost(16)});
        rows.push_back({std::string(row) + ": longest GUI stall (worst opening)", {benchmark, "worst_stall_ms"},
                        BenchTable::Figure("BM_IdleLoop", "worst_stall_ms"), "idle loop", "ms",
                        BenchTable::reportedOnly()});
    }
    for (const auto& [row, benchmark] : {std::pair{"share QR cover, 12 MP photo", "BM_QRCoverPhoto12MP"},
                                         {"share QR cover, 200 MB video", "BM_QRCoverVideo200MB"}})
        rows.push_back({std::string(row) + ": QR tile press, longest", {benchmark, "tile_press_ms"}, std::nullopt,
                        "", "ms", BenchTable::reportedOnly()});
    const int result = BenchTable::run(argc, argv, rows);
    shareStallStage.reset();
    return result;
}
