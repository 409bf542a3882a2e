// The composing step of a video message, as a booth session runs it for an
// event with a still overlay and no intro or outro: a 15 s 1280×720 30 fps
// recording with sound decoded once, filled into the event's 1920×1080
// output, the still laid over every frame, written once as H.264 High
// profile at 4 Mb/s with the booth's speed preset, the sound copied. The
// peer, measured in the same run: one ffmpeg command doing the same on the
// same recording and picture (scale + crop + overlay, libx264 at the same
// preset and bit rate without B-frames, AAC copied).
// Targets: at most 1.5 × ffmpeg's time, and at most half the recording's
// length.

#include "Media/VideoMessageTail.h"
#include "Platform/MovieWriter.h"

#include "BenchMovies.h"
#include "BenchTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int recordingSeconds = 15;
constexpr qint64 qualityMbps = 4;
const QSize outputSize(1920, 1080);

struct VideoMessageBench {
    QTemporaryDir folder;
    QString recording;
    QString overlay;
    bool ready = false;

    VideoMessageBench() {
        recording = folder.filePath(QStringLiteral("recording.mp4"));
        overlay = folder.filePath(QStringLiteral("overlay.png"));
        ready = BenchMovies::runPipeline(
            QStringLiteral("videotestsrc num-buffers=%1 pattern=smpte horizontal-speed=6 ! "
                           "video/x-raw,width=1280,height=720,framerate=30/1 ! videoconvert ! "
                           "video/x-raw,format=I420 ! x264enc speed-preset=ultrafast bitrate=8000 bframes=0 ! "
                           "mp4mux name=mux ! filesink location=\"%2\" "
                           "audiotestsrc num-buffers=%3 samplesperbuffer=1024 ! "
                           "audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_aac ! mux.")
                .arg(recordingSeconds * 30)
                .arg(recording)
                .arg(recordingSeconds * 44100 / 1024));
        QImage picture(outputSize, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.fillRect(0, 900, 1920, 180, QColor(200, 30, 90, 200));
        painter.end();
        ready = ready && picture.save(overlay, "PNG");
    }
};

VideoMessageBench& bench() {
    static VideoMessageBench instance;
    return instance;
}

void VideoMessageComposeOf15sAt720p(benchmark::State& state) {
    VideoMessageBench& b = bench();
    if (!b.ready) {
        state.SkipWithError("the recording cannot be made");
        return;
    }
    VideoMessageTail::Options options;
    options.outputSize = outputSize;
    options.qualityMbps = qualityMbps;
    options.still = QImage(b.overlay);
    for (auto _ : state) {
        const BenchMovies::TimedRun run = BenchMovies::timeMovieRun(state, [&](auto completion) {
            VideoMessageTail::run(QUrl::fromLocalFile(b.recording), options, completion);
        });
        if (!run.url) {
            state.SkipWithError("the composing step failed");
            return;
        }
        QFile::remove(run.url->toLocalFile());
    }
}

void FfmpegScaleCropOverlayAacCopy(benchmark::State& state) {
    VideoMessageBench& b = bench();
    if (!b.ready) {
        state.SkipWithError("the recording cannot be made");
        return;
    }
    const QString output = b.folder.filePath(QStringLiteral("ffmpeg.mp4"));
    const QByteArray command =
        QStringLiteral("ffmpeg -hide_banner -loglevel error -y -i \"%1\" -i \"%2\" -filter_complex "
                       "\"[0:v]scale=%3:%4:force_original_aspect_ratio=increase,crop=%3:%4[s];[s][1:v]overlay=0:0\" "
                       "-c:v libx264 -preset %5 -b:v %6M -bf 0 -profile:v high -pix_fmt yuv420p -c:a copy \"%7\"")
            .arg(b.recording, b.overlay)
            .arg(outputSize.width())
            .arg(outputSize.height())
            .arg(MovieWriter::defaultSpeedPreset)
            .arg(qualityMbps)
            .arg(output)
            .toUtf8();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int status = std::system(command.constData());
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (status != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
    }
}

}  // namespace

BENCHMARK(VideoMessageComposeOf15sAt720p)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FfmpegScaleCropOverlayAacCopy)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return BenchTable::run(
        argc, argv,
        {{"Video message composing, 15 s 720p30 to 1080p: decode, overlay, encode, sound copy",
          {"VideoMessageComposeOf15sAt720p"}, BenchTable::Figure{"FfmpegScaleCropOverlayAacCopy"},
          "ffmpeg scale+crop+overlay, libx264, -c:a copy", "s", BenchTable::ratioAtMost(1.5)},
         {"Video message composing against half the recording's length", {"VideoMessageComposeOf15sAt720p"},
          std::nullopt, "", "s", BenchTable::atMost(recordingSeconds / 2.0)}});
}
