// The slow-motion pipeline's second and third stages: the intro, the
// processed clip and the outro end to end, and the soundtrack looped under
// them.

#include "Media/SlowMo360Processor.h"

#include "Core/DebugLog.h"
#include "Core/DecimalText.h"
#include "Media/MovieDownload.h"
#include "Media/MovieFiles.h"
#include "Platform/MovieReader.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

namespace slow_mo_composition_detail {

// Bounds how many copies of the soundtrack buildAudioMix lays end to end, so a very short sound
// under a long timeline cannot grow the segment list without limit. A sound of 1 ms stops after 10
// s of timeline, and the rest plays without it.
constexpr int soundtrackIterationCap = 10000;

QString seconds(qint64 nanoseconds) {
    return decimalText(double(nanoseconds) / 1e9);
}

}  // namespace slow_mo_composition_detail

// Takes the largest end instead of the last segment's, so the result does not depend on the order
// of the list. An empty track ends at 0.
qint64 SlowMo360Processor::CompositionTrack::endNs() const {
    qint64 end = 0;
    for (const CompositionSegment& segment : segments) end = std::max(end, segment.endNs());
    return end;
}

// A track can exist and still hold nothing: buildComposition creates the clip sound track even
// when no clip has sound. The export asks here before it keeps a track for mixing.
bool SlowMo360Processor::CompositionTrack::hasContent() const {
    return std::any_of(segments.cbegin(), segments.cend(),
                       [](const CompositionSegment& segment) { return segment.durationNs > 0; });
}

qint64 SlowMo360Processor::Composition::durationNs() const {
    qint64 end = video.endNs();
    if (clipAudio) end = std::max(end, clipAudio->endNs());
    if (soundtrack) end = std::max(end, soundtrack->endNs());
    return end;
}

// Lays the parts on one timeline by passing a cursor along: each part starts where the one before
// it ended, and a part that cannot be loaded leaves the cursor where it was. With a 2 s intro and
// a 5 s clip the outro starts at 7 s; without the intro it starts at 5 s. A missing intro or outro
// does not fail the stage.
QCoro::Task<std::optional<SlowMo360Processor::Composition>> SlowMo360Processor::buildComposition(
    QString mainPath, Options options, Intermediates intermediates) {
    // Tracks here are plain lists, so the clip sound track always exists.
    auto composition = std::make_shared<Composition>();
    composition->clipAudio = CompositionTrack{};
    qint64 cursor = 0;

    if (options.introVideoURL) {
        QCoro::Task<std::optional<QString>> resolving = resolveAssetURL(*options.introVideoURL, intermediates);
        const std::optional<QString> intro = co_await std::move(resolving);
        if (intro) {
            const QString file = *intro;
            // The worker writes into the shared composition while this coroutine waits for it, so
            // one part is appended at a time and the tracks need no lock.
            QFuture<std::optional<qint64>> appending = QtConcurrent::run([composition, file] {
                return appendClip(file, composition->video, &*composition->clipAudio, 0);
            });
            const std::optional<qint64> end = co_await appending;
            if (end) cursor = *end;
        }
    }

    QFuture<qint64> placing = QtConcurrent::run([composition, mainPath, cursor] {
        const std::optional<MovieInfo> info = MovieReader::inspect(mainPath);
        // A main clip that cannot be inspected or has no video is left out and the cursor stays
        // put, so an outro would follow the intro directly.
        if (!info || !info->hasVideo || info->durationNs < 0) return cursor;
        composition->video.segments.append({mainPath, cursor, info->durationNs});
        if (info->hasAudio) composition->clipAudio->segments.append({mainPath, cursor, info->durationNs});
        return cursor + info->durationNs;
    });
    cursor = co_await placing;

    if (options.outroVideoURL) {
        QCoro::Task<std::optional<QString>> resolving = resolveAssetURL(*options.outroVideoURL, intermediates);
        const std::optional<QString> outro = co_await std::move(resolving);
        if (outro) {
            const QString file = *outro;
            QFuture<std::optional<qint64>> appending = QtConcurrent::run([composition, file, cursor] {
                return appendClip(file, composition->video, &*composition->clipAudio, cursor);
            });
            co_await appending;
        }
    }
    co_return *composition;
}

// Appends a whole file at `atNs` and returns where the next part may start. An unreadable file or
// one without length gives nullopt and leaves both tracks untouched.
std::optional<qint64> SlowMo360Processor::appendClip(const QString& path, CompositionTrack& videoTrack,
                                                     CompositionTrack* audioTrack, qint64 atNs) {
    const std::optional<MovieInfo> info = MovieReader::inspect(path);
    if (!info || info->durationNs <= 0) return std::nullopt;
    // A clip without video leaves an empty stretch of its length.
    if (info->hasVideo) videoTrack.segments.append({path, atNs, info->durationNs});
    if (info->hasAudio && audioTrack) audioTrack->segments.append({path, atNs, info->durationNs});
    return atNs + info->durationNs;
}

// Downloads an absolute URL to a temporary file and returns its path. Empty, malformed or relative
// text and a failed download give nullopt, which the callers treat as a part that was not asked
// for.
QCoro::Task<std::optional<QString>> SlowMo360Processor::resolveAssetURL(QString text, Intermediates intermediates) {
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.isRelative()) co_return std::nullopt;
    const QString file = MovieFiles::temporaryPath(
        QString(), QStringLiteral(".") + MovieFiles::assetExtension(url));
    // Listed before the download starts, so that a partly written file is also deleted when the
    // run ends.
    intermediates->append(file);
    QCoro::Task<QString> download = MovieDownload::toFile(url, file, downloadLimitBytes);
    const QString problem = co_await std::move(download);
    if (!problem.isEmpty()) {
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor — failed to download asset ") + text +
                      QStringLiteral(": ") + problem);
        co_return std::nullopt;
    }
    co_return file;
}

QCoro::Task<std::optional<SlowMo360Processor::AudioMix>> SlowMo360Processor::buildAudioMix(
    Composition* composition, Options options, Intermediates intermediates) {
    using slow_mo_composition_detail::seconds;
    if (!options.soundtrackURL) co_return std::nullopt;
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — resolving soundtrack ") +
                  *options.soundtrackURL);
    QCoro::Task<std::optional<QString>> resolving = resolveAssetURL(*options.soundtrackURL, intermediates);
    const std::optional<QString> file = co_await std::move(resolving);
    if (!file) {
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — failed to download soundtrack"));
        co_return std::nullopt;
    }
    const QString path = *file;
    QFuture<std::optional<MovieInfo>> inspecting = QtConcurrent::run([path] { return MovieReader::inspect(path); });
    const std::optional<MovieInfo> info = co_await inspecting;
    if (!info || !info->hasAudio || info->durationNs <= 0) {
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — soundtrack has no usable audio track"));
        co_return std::nullopt;
    }
    const qint64 source = info->durationNs;
    CompositionTrack soundtrack;
    // Measured before the soundtrack is attached below, so the length to fill comes from the clips
    // alone.
    const qint64 total = composition->durationNs();
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — sourceDuration=") + seconds(source) +
                  QStringLiteral("s totalDuration=") + seconds(total) + QStringLiteral("s"));
    qint64 cursor = 0;
    int count = 0;
    while (cursor < total) {
        // The last copy is cut to what is left: 30 s of sound under a 70 s timeline gives copies
        // at 0, 30 and 60 s that last 30, 30 and 10 s.
        const qint64 chunk = std::min(source, total - cursor);
        if (chunk <= 0) {
            DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — chunkDuration rounded to 0 at "
                                         "cursor=") +
                          seconds(cursor) + QStringLiteral("s, stopping loop"));
            break;
        }
        soundtrack.segments.append({path, cursor, chunk});
        cursor += chunk;
        ++count;
        if (count == slow_mo_composition_detail::soundtrackIterationCap) {
            DebugLog::log(QStringLiteral(
                "DEBUG: SlowMo360Processor buildAudioMix — hit 10000-iteration safety cap, stopping loop"));
            break;
        }
    }
    composition->soundtrack = soundtrack;
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — looped soundtrack in %1 iterations").arg(count));
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — done"));
    co_return AudioMix{1.0f};
}
