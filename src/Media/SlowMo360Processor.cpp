// The slow-motion pipeline's driver and its first stage: retime, reverse and
// overlay the recorded frames.

#include "Media/SlowMo360Processor.h"

#include "Core/AppPaths.h"
#include "Core/DebugLog.h"
#include "Core/DecimalText.h"
#include "Media/MovieDownload.h"
#include "Media/MovieFiles.h"
#include "Media/RemoteImageCache.h"
#include "Platform/MovieReader.h"
#include "Platform/MovieWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include <cmath>

namespace slow_mo_retime_detail {

// What the first stage reads before the overlays are loaded: the frames'
// timing only, so the pictures can go from the decoder to the writer one at
// a time afterwards.
struct PreparedFrames {
    TimedFrames frames;            // retimed and reversed, the buffers null
    // Marks where the forward pass ends in `frames`. With a loop back `frames` is longer than
    // this, and streamedFrames uses the difference to tell the two parts apart.
    qsizetype readCount = 0;       // frames in the file
    // Taken from the first decoded picture, before any turning. It sets the output size when there
    // is no overlay to compose for.
    QSize firstSize;
    // The file's own display transform, which cgOrientation later turns into one of four
    // orientations.
    QTransform transform;
};

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// "nil", or the error as an optional error value prints.
QString optionalErrorText(const std::optional<MovieWriter::Error>& error) {
    if (!error) return QStringLiteral("nil");
    return QStringLiteral("Optional(Error Domain=%1 Code=%2 \"%3\")")
        .arg(error->domain.isEmpty() ? QStringLiteral("?") : error->domain)
        .arg(error->code)
        .arg(error->description);
}

// The temporary folder's own still overlay file, the only local overlay
// accepted: "<UUID>-overlay-still.png" directly in that folder.
std::optional<QString> stillOverlayFile(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    const QFileInfo file(url.toLocalFile());
    // Only upper-case hexadecimal digits match, and the anchors rule out anything before or after
    // the name. The expression is static, so it is built once.
    static const QRegularExpression name(QStringLiteral(
        "^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}-overlay-still\\.png$"));
    if (!name.match(file.fileName()).hasMatch()) return std::nullopt;
    // Both paths are made absolute and cleaned before they are compared, so different spellings of
    // the same folder still match. A file in a subfolder is refused.
    if (QDir::cleanPath(file.absolutePath()) != QDir::cleanPath(QDir(AppPaths::temporary()).absolutePath()))
        return std::nullopt;
    // The accepted file is read as the overlay and deleted when the run ends, so a link or a
    // folder of that name is turned down.
    if (file.isSymLink() || !file.isFile()) return std::nullopt;
    return file.absoluteFilePath();
}

}  // namespace slow_mo_retime_detail

// --- the driver -------------------------------------------------------------

void SlowMo360Processor::process(QUrl sourceURL, Options options, Completion completion) {
    // Starts from the GUI thread's event loop, so the completion never runs
    // inside this call and always on that thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [sourceURL, options, completion]() mutable {
            // The coroutine is a lambda without captures that receives everything as parameters.
            // Parameters are kept in the coroutine's own frame, while captures would die with the
            // outer lambda at the first suspension.
            [](QUrl source, Options runOptions, Completion done) -> QCoro::Task<> {
                auto intermediates = std::make_shared<QStringList>();
                // A still overlay handed in as the temporary folder's own file
                // belongs to this run.
                if (runOptions.imageOverlayURL) {
                    // Listing the still here, before any stage starts, means it is deleted however
                    // the run ends.
                    if (const std::optional<QString> still =
                            slow_mo_retime_detail::stillOverlayFile(QUrl(*runOptions.imageOverlayURL)))
                        intermediates->append(*still);
                }
                std::optional<QUrl> result;
                // An exception from any stage becomes an empty result, so the clean-up and the
                // completion below still take place.
                try {
                    QCoro::Task<std::optional<QUrl>> running = run(source, runOptions, intermediates);
                    result = co_await std::move(running);
                } catch (...) {
                    result.reset();
                }
                // Runs after the last stage, when nothing reads the intermediate files any more.
                // The comparison keeps the finished movie should it be in the list.
                for (const QString& file : *intermediates)
                    if (!result || file != result->toLocalFile()) QFile::remove(file);
                if (done) done(result);
            }(sourceURL, std::move(options), std::move(completion));
        },
        Qt::QueuedConnection);
}

// Runs the stages strictly one after another, each fed by the one before: retimed clip, timeline,
// soundtrack, export. Only a failed retime, composition or export ends the run with nullopt; a
// missing audio mix is passed on, and the movie is then made without a soundtrack.
QCoro::Task<std::optional<QUrl>> SlowMo360Processor::run(QUrl sourceURL, Options options,
                                                         Intermediates intermediates) {
    // Each stage's time goes to the debug log, so a slow one can be found.
    QElapsedTimer clock;
    clock.start();
    // restart() returns the time since the last call and sets the clock back to zero, so each
    // message shows one stage and not the running total.
    const auto stageTook = [&clock](const char* stage) {
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor — %1 stage took %2 ms")
                          .arg(QLatin1StringView(stage))
                          .arg(clock.restart()));
    };
    QCoro::Task<std::optional<QUrl>> retiming = retimeReverseAndOverlay(sourceURL, options, intermediates);
    const std::optional<QUrl> processed = co_await std::move(retiming);
    stageTook("retime/overlay");
    // The clip's frames are gone now; the pool's blocks of their size would
    // only sit beside the export's larger ones.
    PixelBufferPool::drain();
    if (!processed) {
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor — retime/overlay stage failed"));
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<Composition>> composing =
        buildComposition(processed->toLocalFile(), options, intermediates);
    std::optional<Composition> composition = co_await std::move(composing);
    stageTook("intro/outro composition");
    if (!composition) {
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor — intro/outro composition failed"));
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<AudioMix>> mixing = buildAudioMix(&*composition, options, intermediates);
    const std::optional<AudioMix> audioMix = co_await std::move(mixing);
    stageTook("audio mix");
    // The worker gets its own copy of the timeline. buildAudioMix has already added the soundtrack
    // to it through its pointer, so the copy has to be made after that stage.
    const Composition finished = *composition;
    QFuture<std::optional<QUrl>> exporting =
        QtConcurrent::run([finished, audioMix, options] { return exportComposition(finished, audioMix, options); });
    const std::optional<QUrl> exported = co_await exporting;
    stageTook("final export");
    // Drained whether or not the export succeeded, so the pool does not hold on to output-sized
    // blocks between runs.
    PixelBufferPool::drain();
    if (!exported) {
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor — final export failed"));
        co_return std::nullopt;
    }
    co_return exported;
}

// --- first stage --------------------------------------------------------------

QCoro::Task<std::optional<QUrl>> SlowMo360Processor::retimeReverseAndOverlay(QUrl sourceURL, Options options,
                                                                             Intermediates intermediates) {
    using slow_mo_retime_detail::PreparedFrames;
    // A source that is not a local file becomes an empty path, which the worker below turns into a
    // failed stage without trying to open it.
    const QString path = sourceURL.isLocalFile() ? sourceURL.toLocalFile() : QString();
    const bool reverse = options.reverseBoomerang;
    const QList<SlowMoTimelineClip> clips = options.timelineClips;
    // The movie is read twice. This first pass collects only the timing, since the speeds depend
    // on the number of frames; the second, in streamedFrames, decodes the pictures as the writer
    // asks for them. The whole clip is thus not held in memory just to work out the timing.
    QFuture<std::shared_ptr<PreparedFrames>> preparing =
        QtConcurrent::run([path, reverse, clips]() -> std::shared_ptr<PreparedFrames> {
            const std::optional<MovieInfo> info = path.isEmpty() ? std::nullopt : MovieReader::inspect(path);
            if (!info || !info->hasVideo) return nullptr;
            const QTransform transform = info->preferredTransform;
            DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor retime — preferredTransform a=%1 b=%2 c=%3 d=%4")
                              .arg(decimalText(transform.m11()), decimalText(transform.m12()),
                                   decimalText(transform.m21()), decimalText(transform.m22())));
            const std::optional<FrameTimings> timings = readFrameTimings(path);
            if (!timings || timings->frames.isEmpty()) {
                DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor retime — readFrames returned nil/empty"));
                return nullptr;
            }
            const TimedFrames& frames = timings->frames;
            DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor retime — read %1 frames, first buffer %2x%3")
                              .arg(frames.size())
                              .arg(timings->firstSize.width())
                              .arg(timings->firstSize.height()));
            double totalSeconds = 0;
            for (const TimedFrame& frame : frames) totalSeconds += double(frame.durationNs) / 1e9;
            auto result = std::make_shared<PreparedFrames>();
            // Speeds are assigned by position in the recorded clip and the loop back is added
            // afterwards, so a frame played backwards keeps the duration it had going forwards.
            result->frames = retimedAndReversed(frames, segmentSpeeds(frames.size(), totalSeconds, clips), reverse);
            result->readCount = frames.size();
            result->firstSize = timings->firstSize;
            result->transform = transform;
            return result;
        });
    const std::shared_ptr<PreparedFrames> prepared = co_await preparing;   // its timings move to the writer
    if (!prepared) co_return std::nullopt;

    // Both overlays are optional. One that cannot be loaded comes back as nullopt and the movie is
    // made without it.
    QCoro::Task<std::optional<QImage>> loadingStill = loadImageOverlay(options.imageOverlayURL);
    const std::optional<QImage> imageOverlay = co_await std::move(loadingStill);
    QCoro::Task<std::optional<QList<PixelBuffer>>> loadingAnimation =
        loadAnimatedOverlayFrames(options.animatedOverlayURL, intermediates);
    const std::optional<QList<PixelBuffer>> animatedFrames = co_await std::move(loadingAnimation);

    const PixelOrientation orientation = cgOrientation(prepared->transform);
    const bool flip = options.flipHorizontally;
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor retime — pixelOrientation=%1 flip=%2 imageOverlay=%3 "
                                 "animatedOverlay=%4")
                      .arg(int(orientation))
                      .arg(slow_mo_retime_detail::boolText(flip), slow_mo_retime_detail::boolText(imageOverlay.has_value()))
                      .arg(animatedFrames ? animatedFrames->size() : 0));

    const bool overlay = imageOverlay.has_value() || animatedFrames.has_value();
    std::optional<QUrl> written;
    // Pictures are redrawn only if something changes them: a turn, a mirror image or an overlay.
    // Otherwise they go from decoder to writer as they are.
    if (orientation != PixelOrientation::up || flip || overlay) {
        // Stays empty when there is no overlay, so that a clip that is only turned or mirrored
        // keeps its own size. With an overlay the clip is first made to fill the output size,
        // because the overlay is laid out for that canvas.
        std::optional<QSize> fillTo;
        bool drawable = true;
        if (overlay) {
            // A canvas needs at least one pixel a side; sizes beyond what a
            // writer takes are refused by the writer.
            drawable = options.outputWidth >= 1 && options.outputHeight >= 1;
            // Capping at one above the limit keeps an oversized value oversized while making it
            // fit an int. A plain conversion could wrap a huge number round to a size that looks
            // valid.
            fillTo = QSize(int(std::min<qint64>(options.outputWidth, PixelBuffer::maximumSide + 1)),
                           int(std::min<qint64>(options.outputHeight, PixelBuffer::maximumSide + 1)));
        }
        if (drawable) {
            QFuture<std::optional<QUrl>> writing = QtConcurrent::run(
                [path, prepared, imageOverlay, animatedFrames, orientation, flip, fillTo]() {
                    // The count is read before the frames are moved out in the next statement;
                    // after the move the list can no longer be relied on for it.
                    const qsizetype count = prepared->frames.size();
                    return compositeAndWrite(streamedFrames(path, std::move(prepared->frames), prepared->readCount),
                                             count, prepared->firstSize, imageOverlay, animatedFrames, orientation,
                                             flip, fillTo);
                });
            written = co_await writing;
        }
    } else {
        QFuture<std::optional<QUrl>> writing = QtConcurrent::run([path, prepared]() {
            const qsizetype count = prepared->frames.size();
            return writeFrames(streamedFrames(path, std::move(prepared->frames), prepared->readCount), count,
                               prepared->firstSize, QTransform());
        });
        written = co_await writing;
    }
    // From here the run owns the processed clip: it is an input of the final export and is deleted
    // after it.
    if (written) intermediates->append(written->toLocalFile());
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor retime — write ") +
                  (written ? QStringLiteral("succeeded") : QStringLiteral("FAILED")));
    co_return written;
}

namespace {

// Starts `reader`, logging why when it cannot.
bool startedReading(MovieReader& reader) {
    if (!reader.startReading()) {
        const std::optional<MovieReader::Error> error = reader.error();
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor readFrames — reader.startReading() failed: %1, "
                                     "domain=%2, code=%3")
                          .arg(error && !error->description.isEmpty() ? error->description : QStringLiteral("unknown"),
                               error && !error->domain.isEmpty() ? error->domain : QStringLiteral("?"),
                               QString::number(error ? error->code : 0)));
        return false;
    }
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor readFrames — starting to read"));
    return true;
}

}  // namespace

// Keeps every decoded picture in memory, which suits a short overlay that is repeated. The
// recorded clip goes through readFrameTimings and streamedFrames instead.
std::optional<TimedFrames> SlowMo360Processor::readFrames(const QString& path) {
    MovieReader reader(path, {.media = MovieReader::Media::video, .maxDimension = maxFrameDimension});
    if (!startedReading(reader)) return std::nullopt;
    TimedFrames frames;
    while (std::optional<MovieReader::Frame> frame = reader.nextFrame()) {
        frames.append(TimedFrame{std::move(frame->buffer), frame->durationNs});
        if (frames.size() % 100 == 0)
            DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor readFrames — read %1 frames so far").arg(frames.size()));
    }
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor readFrames — finished, reader.status=%1, total=%2")
                      .arg(int(reader.status()))
                      .arg(frames.size()));
    reader.cancelReading();
    return frames;
}

// Walks the whole file through pending frames and turns only the first into a picture, to learn
// its size. It opens the reader with the same size limit as streamedFrames, so the size found here
// also fits the pictures streamed later.
std::optional<SlowMo360Processor::FrameTimings> SlowMo360Processor::readFrameTimings(const QString& path) {
    MovieReader reader(path, {.media = MovieReader::Media::video, .maxDimension = maxFrameDimension});
    if (!startedReading(reader)) return std::nullopt;
    FrameTimings timings;
    while (std::optional<MovieReader::PendingFrame> frame = reader.nextPendingFrame()) {
        // Tested before the append, so it holds for the first frame only.
        if (timings.frames.isEmpty()) timings.firstSize = reader.picture(*frame).size();
        timings.frames.append(TimedFrame{PixelBuffer(), frame->durationNs});
        if (timings.frames.size() % 100 == 0)
            DebugLog::log(
                QStringLiteral("DEBUG: SlowMo360Processor readFrames — read %1 frames so far").arg(timings.frames.size()));
    }
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor readFrames — finished, reader.status=%1, total=%2")
                      .arg(int(reader.status()))
                      .arg(timings.frames.size()));
    reader.cancelReading();
    return timings;
}

// Returns a function that hands out one frame per call and nullopt at the end. The pictures come
// from a fresh reader and the durations from `timed`, matched by position, so `timed` has to begin
// with the `readCount` frames of the same file in file order. All state lives in the returned
// function, and each call moves it on.
SlowMo360Processor::FrameSource SlowMo360Processor::streamedFrames(const QString& path, TimedFrames timed,
                                                                   qsizetype readCount) {
    auto reader = std::make_shared<MovieReader>(
        path, MovieReader::Options{.media = MovieReader::Media::video, .maxDimension = maxFrameDimension});
    const bool started = reader->startReading();
    // retimedAndReversed adds frames only for a loop back, so a list longer than the file means
    // there is one.
    const bool loopsBack = timed.size() > readCount;
    QList<PixelBuffer> replayed;   // the pictures a loop back plays again, by frame
    qsizetype next = 0;
    return [reader, started, loopsBack, timed = std::move(timed), readCount, replayed,
            next]() mutable -> std::optional<TimedFrame> {
        // Once the end is reached, further calls keep returning nullopt.
        if (next >= timed.size()) return std::nullopt;
        const qsizetype i = next++;
        if (i < readCount) {
            std::optional<MovieReader::Frame> frame = started ? reader->nextFrame() : std::nullopt;
            // If the file yields fewer pictures than the first pass counted, the stream ends here,
            // and the loop back is dropped with it. Moving `next` to the end makes this final.
            if (!frame) {
                next = timed.size();
                return std::nullopt;
            }
            // Pictures are kept only if they will be played again; without a loop back each one
            // can go as soon as it has been written.
            if (loopsBack) replayed.append(frame->buffer);
            // The last picture has been read, so the decoder can stop before the loop back starts.
            if (next == readCount) reader->cancelReading();
            return TimedFrame{std::move(frame->buffer), timed[i].durationNs};
        }
        // The loop back plays frames n−2 down to 1.
        const qsizetype source = readCount - 2 - (i - readCount);
        if (source < 0 || source >= replayed.size()) {
            next = timed.size();
            return std::nullopt;
        }
        TimedFrame frame{replayed[source], timed[i].durationNs};
        // Drops the picture just used and those after it, so the memory held shrinks as the loop
        // back proceeds.
        replayed.resize(source);   // each picture plays back once
        return frame;
    };
}

QList<double> SlowMo360Processor::segmentSpeeds(qsizetype frameCount, double totalSeconds,
                                                const QList<SlowMoTimelineClip>& clips) {
    if (frameCount <= 0) return {};
    // Without a usable length or any clips every frame keeps its normal speed, as it does when the
    // clip durations add up to nothing.
    if (totalSeconds <= 0 || clips.isEmpty()) return QList<double>(frameCount, 1.0);
    double sum = 0;
    for (const SlowMoTimelineClip& clip : clips) sum += clip.durationSeconds;
    if (sum <= 0) return QList<double>(frameCount, 1.0);

    struct Boundary {
        double end;
        double speed;
    };
    QList<Boundary> boundaries;
    double running = 0;
    for (const SlowMoTimelineClip& clip : clips) {
        running += clip.durationSeconds / sum;
        // NaN and anything below 0.05 play at 0.05.
        boundaries.append({running, 0.05 < clip.speed ? clip.speed : 0.05});
    }
    QList<double> speeds;
    speeds.reserve(frameCount);
    for (qsizetype i = 0; i < frameCount; ++i) {
        // Position runs from 0 for the first frame to 1 for the last. A single frame is put at 0,
        // since the division would otherwise be by zero.
        const double t = frameCount < 2 ? 0 : double(i) / double(frameCount - 1);
        // The default covers the last frame: the shares are added up in floating point and may end
        // slightly below 1, in which case no boundary reaches it.
        double speed = boundaries.last().speed;
        for (const Boundary& boundary : boundaries) {
            // The first boundary at or after the position wins, so a frame exactly on a boundary
            // belongs to the earlier clip.
            if (boundary.end >= t) {
                speed = boundary.speed;
                break;
            }
        }
        speeds.append(speed);
    }
    return speeds;
}

// Slows or speeds up by changing durations; no frame is added or dropped for speed. A frame of 40
// ms at speed 0.5 lasts 80 ms. Buffers are passed along as they are, so it works equally well on
// the null buffers of the timing pass.
TimedFrames SlowMo360Processor::retimedAndReversed(const TimedFrames& frames, const QList<double>& speeds,
                                                   bool reverse) {
    TimedFrames retimed;
    // Room for the loop back as well, which adds two frames fewer than there already are.
    retimed.reserve(frames.size() * 2);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const double speed = i < speeds.size() ? speeds[i] : 1.0;
        const double duration = double(frames[i].durationNs) * (1.0 / speed);
        // A duration that is not finite becomes 0, because rounding it to an integer would have no
        // defined result.
        retimed.append(TimedFrame{frames[i].buffer, std::isfinite(duration) ? std::llround(duration) : 0});
    }
    // The loop back leaves out the last frame, which has just been shown, and the first, which
    // comes next when the movie repeats. Frames 0 1 2 3 4 become 0 1 2 3 4 3 2 1. Clips of fewer
    // than four frames are left as they are.
    if (reverse && retimed.size() >= 4) {
        for (qsizetype i = retimed.size() - 2; i >= 1; --i) retimed.append(retimed[i]);
    }
    return retimed;
}

// Accepts two sources: the still that this program put in its temporary folder, read on a worker,
// and an http or https address, fetched through the shared image cache. Any other address gives no
// overlay.
QCoro::Task<std::optional<QImage>> SlowMo360Processor::loadImageOverlay(std::optional<QString> url) {
    if (!url) co_return std::nullopt;
    if (const std::optional<QString> still = slow_mo_retime_detail::stillOverlayFile(QUrl(*url))) {
        const QString file = *still;
        QFuture<QImage> loading = QtConcurrent::run([file] { return QImage(file); });
        const QImage image = co_await loading;
        if (image.isNull()) co_return std::nullopt;
        co_return image;
    }
    const QUrl remote(*url);
    const QString scheme = remote.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) co_return std::nullopt;
    QCoro::Task<std::optional<QImage>> fetching = RemoteImageCache::shared().image(*url);
    const std::optional<QImage> image = co_await std::move(fetching);
    co_return image;
}

// Downloads the overlay movie and decodes all its frames up front, since compositeAndWrite picks
// them by index and repeats them. A bad address, a failed download or a file without video gives
// nullopt.
QCoro::Task<std::optional<QList<PixelBuffer>>> SlowMo360Processor::loadAnimatedOverlayFrames(
    std::optional<QString> url, Intermediates intermediates) {
    if (!url) co_return std::nullopt;
    const QUrl remote(*url, QUrl::StrictMode);
    if (!remote.isValid() || remote.isRelative()) co_return std::nullopt;
    const QString file = MovieFiles::temporaryPath(QString(), QStringLiteral("-overlay.mp4"));
    // Listed before the download, so that a partial file is removed at the end of the run too.
    intermediates->append(file);
    QCoro::Task<QString> download = MovieDownload::toFile(remote, file, downloadLimitBytes);
    const QString problem = co_await std::move(download);
    if (!problem.isEmpty()) {
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor — failed to load animated overlay: ") + problem);
        co_return std::nullopt;
    }
    QFuture<std::optional<QList<PixelBuffer>>> reading = QtConcurrent::run([file]() -> std::optional<QList<PixelBuffer>> {
        const std::optional<MovieInfo> info = MovieReader::inspect(file);
        if (!info || !info->hasVideo) return std::nullopt;
        const std::optional<TimedFrames> frames = readFrames(file);
        if (!frames) return std::nullopt;
        QList<PixelBuffer> buffers;
        // Only the pictures are kept. The overlay's own frame durations are dropped, because it
        // advances one picture for each frame of the clip.
        for (const TimedFrame& frame : *frames) buffers.append(frame.buffer);
        return buffers;
    });
    const std::optional<QList<PixelBuffer>> overlayFrames = co_await reading;
    co_return overlayFrames;
}

// Recognises the three exact turns by their matrix and ignores the translation part. Every other
// matrix counts as upright, so a rotation by some other angle is not applied.
SlowMo360Processor::PixelOrientation SlowMo360Processor::cgOrientation(const QTransform& t) {
    if (t.m11() == 0 && t.m12() == 1 && t.m21() == -1 && t.m22() == 0) return PixelOrientation::right;
    if (t.m11() == 0 && t.m12() == -1 && t.m21() == 1 && t.m22() == 0) return PixelOrientation::left;
    if (t.m11() == -1 && t.m12() == 0 && t.m21() == 0 && t.m22() == -1) return PixelOrientation::down;
    return PixelOrientation::up;
}

// Builds the matrix that moves an upright-stored picture into its shown position, with the top
// left corner back at 0,0. Qt computes x' = m11·x + m21·y + dx, so turning 1920x1080 to the right
// sends the corner 0,0 to 1080,0 and 0,1080 to 0,0, and the oriented size is 1080x1920.
QTransform SlowMo360Processor::applyOrientation(QSize size, PixelOrientation orientation, bool flipHorizontally,
                                                QSize* orientedSize) {
    const double w = size.width();
    const double h = size.height();
    QTransform transform;
    QSize oriented = size;
    switch (orientation) {
    case PixelOrientation::right:   // turned a quarter clockwise: the top row becomes the right column
        transform = QTransform(0, 1, -1, 0, h, 0);
        oriented = size.transposed();
        break;
    case PixelOrientation::left:
        // The mirror case of the turn above: x' is y and y' is w − x, so the left column becomes
        // the bottom row.
        transform = QTransform(0, -1, 1, 0, 0, w);
        oriented = size.transposed();
        break;
    case PixelOrientation::down:
        transform = QTransform(-1, 0, 0, -1, w, h);
        break;
    case PixelOrientation::up:
        break;
    }
    // Multiplying on the right applies the mirroring after the turn, so it flips left and right as
    // the viewer sees them. It therefore needs the width after the turn and not the stored one.
    if (flipHorizontally) transform *= QTransform(-1, 0, 0, 1, oriented.width(), 0);
    if (orientedSize) *orientedSize = oriented;
    return transform;
}

// Draws each frame on a canvas in a fixed order: the clip, then the animated overlay, then the
// still on top. Frames are pulled, drawn and written one at a time. With `fillTo` the clip is
// scaled to cover that size; without it the output has the size of the turned first frame.
std::optional<QUrl> SlowMo360Processor::compositeAndWrite(const FrameSource& next, qsizetype frameCount,
                                                          QSize firstSize, const std::optional<QImage>& imageOverlay,
                                                          const std::optional<QList<PixelBuffer>>& animatedFrames,
                                                          PixelOrientation orientation, bool flipHorizontally,
                                                          std::optional<QSize> fillTo) {
    if (frameCount <= 0) return std::nullopt;
    // Called only for the oriented size; the matrix is worked out again for each frame from that
    // frame's own buffer.
    QSize firstOriented;
    applyOrientation(firstSize, orientation, flipHorizontally, &firstOriented);
    const QSize size = fillTo ? *fillTo : firstOriented;
    const int width = size.width();
    const int height = size.height();

    const QString path = MovieFiles::temporaryPath(QString(), QStringLiteral("-processed.mp4"));
    QFile::remove(path);
    MovieWriter writer(path, {.size = size, .lowMemory = true});
    if (!writer.startWriting()) return std::nullopt;
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor compositeAndWrite — starting, %1 frames, output %2x%3")
                      .arg(frameCount)
                      .arg(width)
                      .arg(height));

    // The still overlay is stretched to the output once; animated overlay
    // frames are stretched as they are drawn.
    QImage still;
    if (imageOverlay) still = imageOverlay->convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                  .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRectF canvasRect(0, 0, width, height);

    qint64 time = 0;
    qsizetype i = 0;
    // `i` counts skipped frames as well, which keeps the animated overlay in step with the clip.
    for (std::optional<TimedFrame> nextFrame = next(); nextFrame; nextFrame = next(), ++i) {
        const TimedFrame& frame = *nextFrame;
        if (i % 100 == 0)
            DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor compositeAndWrite — frame %1/%2")
                              .arg(i)
                              .arg(frameCount));
        PixelBuffer output = PixelBuffer::make(size);
        if (output.isNull()) {
            DebugLog::log(
                QStringLiteral("DEBUG: SlowMo360Processor compositeAndWrite — render failed for frame %1, skipping")
                    .arg(i));
        } else {
            QSize oriented;
            QTransform transform = applyOrientation(frame.buffer.size(), orientation, flipHorizontally, &oriented);
            if (fillTo && !oriented.isEmpty()) {
                // The larger of the two ratios covers the whole canvas, and the offsets centre the
                // excess. A picture of 1920x1080 on a canvas of 1080x1080 gets max(0.5625, 1) = 1
                // and is shifted by −420, losing 420 pixels on each side.
                const double scale = std::max(double(width) / oriented.width(), double(height) / oriented.height());
                transform *= QTransform(scale, 0, 0, scale, (width - scale * oriented.width()) * 0.5,
                                        (height - scale * oriented.height()) * 0.5);
            }
            // The canvas has to be a view of the pixels in `output`, because `output` is what goes
            // to the writer after the painting.
            QImage canvas = output.image();
            QPainter painter(&canvas);
            // Source mode replaces what the buffer held. Filling with a transparent colour in the
            // normal mode would change nothing and let old contents show through.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(canvasRect, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(transform);
            painter.drawImage(QPointF(0, 0), frame.buffer.image(QImage::Format_ARGB32));
            // The overlays are laid out in output pixels, so the clip's turn and scaling have to
            // be taken off before they are drawn.
            painter.resetTransform();
            if (animatedFrames && !animatedFrames->isEmpty()) {
                // The overlay starts again when it runs out: with 10 pictures, frame 23 of the
                // clip gets picture 3.
                const PixelBuffer& overlay = animatedFrames->at(i % animatedFrames->size());
                painter.drawImage(canvasRect, overlay.image(QImage::Format_ARGB32));
            }
            if (!still.isNull()) painter.drawImage(QPointF(0, 0), still);
            // Painting is ended before the buffer is handed over, so that no drawing is still
            // pending when the writer takes it.
            painter.end();
            writer.appendVideo(output, time, frame.durationNs);   // a refused frame is left out
        }
        time += frame.durationNs;   // a skipped frame leaves a gap
    }
    if (writer.finishWriting()) return QUrl::fromLocalFile(path);
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor compositeAndWrite — writer finished with status %1, error=%2")
                      .arg(int(writer.status()))
                      .arg(slow_mo_retime_detail::optionalErrorText(writer.error())));
    return std::nullopt;
}

// The direct route for clips that need no drawing. Each picture goes to the writer as decoded,
// with the time built up from the retimed durations, so the slow motion exists only in the time
// stamps.
std::optional<QUrl> SlowMo360Processor::writeFrames(const FrameSource& next, qsizetype frameCount, QSize firstSize,
                                                    const QTransform& transform) {
    if (frameCount <= 0) return std::nullopt;
    const QString path = MovieFiles::temporaryPath(QString(), QStringLiteral("-processed.mp4"));
    QFile::remove(path);
    MovieWriter writer(path, {.size = firstSize, .lowMemory = true, .transform = transform});
    if (!writer.startWriting()) return std::nullopt;
    qint64 time = 0;
    while (const std::optional<TimedFrame> frame = next()) {
        writer.appendVideo(frame->buffer, time, frame->durationNs);
        // The time moves on even when the writer refuses a frame, so later frames keep their
        // places.
        time += frame->durationNs;
    }
    if (writer.finishWriting()) return QUrl::fromLocalFile(path);
    return std::nullopt;
}
