// The slow-motion pipeline's last stage: every frame of the timeline scaled
// to fill the output size and the sound mixed, re-encoded into
// "<UUID>-final.mp4". Video and sound are written by two pumps on the serial
// queues "SlowMo360Processor.videoWrite" and "SlowMo360Processor.audioWrite",
// which run in parallel; the export waits for both, then for the writer.

#include "Media/SlowMo360Processor.h"

#include "Core/DebugLog.h"
#include "Core/DecimalText.h"
#include "Core/SerialQueue.h"
#include "Media/MovieFiles.h"
#include "Platform/MovieReader.h"
#include "Platform/MovieWriter.h"
#include "Platform/PixelBufferScaler.h"

#include <QFile>
#include <QPainter>
#include <QHash>

#include <algorithm>
#include <latch>
#include <limits>
#include <vector>

namespace slow_mo_export_detail {

// The sound is mixed and handed to the writer in blocks of this many frames; with two channels a
// block holds 8192 floats.
constexpr qint64 soundBlockFrames = 4096;

// Adding half of the divisor rounds to the nearest sound frame instead of down. Two segments that
// meet at one nanosecond get the same frame there, so they neither overlap nor leave a gap.
qint64 soundFrameAt(qint64 nanoseconds) {
    return (nanoseconds * MovieReader::audioSampleRate + 500'000'000) / 1'000'000'000;
}

// The start time of a sound frame, rounded down. The audio pump works it out from the running
// frame number for each block, so rounding does not add up over a long timeline.
qint64 soundTimeAt(qint64 frame) {
    return frame * 1'000'000'000 / MovieReader::audioSampleRate;
}

QString orFallback(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

// The first `frames` frames of a file's sound, interleaved stereo.
std::vector<float> decodedSound(const QString& path, qint64 frames) {
    // The result can be shorter than asked for: empty when the file cannot be opened, cut short
    // when its sound ends early. The mixer allows for this by checking each piece's real sample
    // count.
    std::vector<float> samples;
    MovieReader reader(path, {.media = MovieReader::Media::audio});
    if (!reader.startReading()) return samples;
    samples.reserve(size_t(frames) * 2);
    while (qint64(samples.size()) < frames * 2) {
        const std::optional<MovieReader::AudioBlock> block = reader.nextAudio();
        if (!block) break;
        // The last block is cut so that the result does not exceed `frames * 2` floats, one left
        // and one right sample for each frame.
        const size_t wanted = std::min(block->samples.size(), size_t(frames * 2) - samples.size());
        samples.insert(samples.end(), block->samples.begin(), block->samples.begin() + qsizetype(wanted));
    }
    reader.cancelReading();
    return samples;
}

// One stretch of decoded sound on the timeline, in sound frames.
struct SoundPiece {
    // Borrowed from the table of decoded files in the audio pump, which has to outlive the piece.
    // Several pieces may point to the same samples, as the copies of a looped soundtrack do.
    const std::vector<float>* samples = nullptr;
    qint64 startFrame = 0;
    qint64 frameCount = 0;
    float volume = 1;
};

}  // namespace slow_mo_export_detail

// Scales the centred part of the picture that has the output's shape, so the output is filled and
// the excess is cut off. A null buffer reports failure, and the caller then uses the unscaled
// picture.
PixelBuffer SlowMo360Processor::resize(const PixelBuffer& buffer, QSize size, PixelBufferScaler& scaler) {
    PixelBuffer output = PixelBuffer::make(size);
    if (output.isNull()) return output;
    if (!scaler.scale(buffer, PixelBufferScaler::fillCrop(buffer.size(), size), output)) return PixelBuffer();
    return output;
}

std::optional<QUrl> SlowMo360Processor::exportComposition(const Composition& composition,
                                                          std::optional<AudioMix> audioMix, const Options& options) {
    using namespace slow_mo_export_detail;
    if (composition.video.segments.isEmpty()) {
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor export — composition has no video track"));
        return std::nullopt;
    }
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor export — composition duration=") +
                  decimalText(double(composition.durationNs()) / 1e9) + QStringLiteral("s"));

    // Sound: every track that holds some, the soundtrack at the mix's volume.
    struct KeptTrack {
        // Points into the composition passed to exportComposition, which stays alive until both
        // pumps are done.
        const CompositionTrack* track;
        float volume;
    };
    QList<KeptTrack> kept;
    const bool anyAudioTrack = composition.clipAudio || composition.soundtrack;
    // Clip sound plays at full volume; the soundtrack takes its volume from the mix, or 1 when
    // there is none. An empty `kept` means that the writer gets no audio track and the audio pump
    // is not started.
    if (composition.clipAudio && composition.clipAudio->hasContent()) kept.append({&*composition.clipAudio, 1.0f});
    if (composition.soundtrack && composition.soundtrack->hasContent())
        kept.append({&*composition.soundtrack, audioMix ? audioMix->soundtrackVolume : 1.0f});
    if (anyAudioTrack && kept.isEmpty())
        DebugLog::log(QStringLiteral(
            "DEBUG: SlowMo360Processor export — composition audio track(s) present but empty, skipping audio"));

    // The first picture's reader opens before anything is written.
    auto firstReader = std::make_shared<MovieReader>(composition.video.segments.first().path, MovieReader::Options{});
    if (!firstReader->startReading()) {
        const std::optional<MovieReader::Error> error = firstReader->error();
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor export — reader.startReading() failed: ") +
                      orFallback(error ? error->description : QString(), QStringLiteral("unknown")) +
                      QStringLiteral(", domain=") + orFallback(error ? error->domain : QString(), QStringLiteral("?")) +
                      QStringLiteral(", code=") + QString::number(error ? error->code : 0) +
                      QStringLiteral(", underlying=") +
                      (error && !error->debug.isEmpty() ? QStringLiteral("Optional(") + error->debug + QStringLiteral(")")
                                                        : QStringLiteral("nil")));
        return std::nullopt;
    }

    const QString path = MovieFiles::temporaryPath(QString(), QStringLiteral("-final.mp4"));
    QFile::remove(path);
    // Checked while the sizes are still in their wider option type, because the conversion to int
    // below is exact only within these limits.
    if (options.outputWidth < 1 || options.outputHeight < 1 || options.outputWidth > PixelBuffer::maximumSide ||
        options.outputHeight > PixelBuffer::maximumSide) {
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor export — writer.canAdd(videoInput) == false"));
        return std::nullopt;
    }
    const QSize renderSize(int(options.outputWidth), int(options.outputHeight));
    // At least 1 Mbps is used, even for zero or negative settings. The comparison comes before the
    // multiplication so that a huge setting becomes the largest qint64 instead of overflowing; 20
    // gives 20,000,000 bits per second.
    const qint64 megabits = std::max<qint64>(options.qualityMbps, 1);
    const qint64 bitRate = megabits > std::numeric_limits<qint64>::max() / 1'000'000
                               ? std::numeric_limits<qint64>::max()
                               : megabits * 1'000'000;
    // The audio flag follows the same test that starts the audio pump and sizes the latch. The
    // three have to agree, or the writer would have a sound track that nobody feeds or finishes.
    MovieWriter writer(path, {.size = renderSize, .bitRate = bitRate, .audio = !kept.isEmpty(), .lowMemory = true});
    if (!writer.startWriting()) {
        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor export — AVAssetWriter init failed"));
        return std::nullopt;
    }
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor export — renderSize=(") + decimalText(renderSize.width()) +
                  QStringLiteral(", ") + decimalText(renderSize.height()) + QStringLiteral(")"));

    // The still at the output size, drawn where it is not fully transparent.
    QImage still;
    QRect stillDrawn;
    if (!options.finalStill.isNull()) {
        still = options.finalStill.scaled(renderSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Finds the smallest rectangle that holds every pixel with some opacity, so that a small
        // mark on a large clear still costs little to draw on each frame. `bottom` starts at -1
        // and stays there when the still is fully transparent, which leaves `stillDrawn` empty.
        int top = still.height(), bottom = -1, left = still.width(), right = -1;
        for (int y = 0; y < still.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(still.constScanLine(y));
            for (int x = 0; x < still.width(); ++x) {
                if (qAlpha(row[x]) == 0) continue;
                top = std::min(top, y);
                // Rows are visited from top to bottom, so the latest hit is the lowest one and
                // needs no comparison.
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // This QRect constructor takes both corners as part of the rectangle, which fits, since
        // `right` and `bottom` are the last pixels hit.
        if (bottom >= 0) stillDrawn = QRect(QPoint(left, top), QPoint(right, bottom));
    }

    // One count for each pump that will run. Each pump has to reach its count_down exactly once,
    // so an early return added to either of them would leave the export waiting for ever.
    std::latch group(kept.isEmpty() ? 1 : 2);
    {
        SerialQueue videoWrite(QStringLiteral("SlowMo360Processor.videoWrite"));
        // The pump captures the locals of this function by reference. That holds because the
        // function does not go on until the latch has been released.
        videoWrite.async([&] {
            qint64 sampleCount = 0;
            int resizeFailures = 0;
            int appendFailures = 0;
            PixelBufferScaler scaler;
            for (qsizetype k = 0; k < composition.video.segments.size(); ++k) {
                const CompositionSegment& segment = composition.video.segments[k];
                // One decoder at a time: each clip's reader goes before the next one opens.
                std::shared_ptr<MovieReader> reader = k == 0 ? std::move(firstReader)
                                                             : std::make_shared<MovieReader>(segment.path,
                                                                                             MovieReader::Options{});
                if (k > 0 && !reader->startReading()) continue;   // a clip that cannot be read leaves a gap
                // The writer's state is checked before each decode, so a writer that has failed
                // stops the pump instead of being fed the rest of the clip.
                while (writer.status() == MovieWriter::Status::writing) {
                    std::optional<MovieReader::Frame> frame = reader->nextFrame();
                    // Frame times count from the start of their own file. A frame at or past the
                    // segment's length would run into the next clip, so it ends this one.
                    if (!frame || frame->presentationTimeNs >= segment.durationNs) break;
                    if (frame->presentationTimeNs < 0) continue;
                    if (sampleCount == 0)
                        DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor export — source pixel buffer %1x%2")
                                          .arg(frame->buffer.width())
                                          .arg(frame->buffer.height()));
                    PixelBuffer picture = resize(frame->buffer, renderSize, scaler);
                    // When scaling fails, the decoded picture is offered at its own size. The
                    // still is then left off, because its rectangle is measured in output pixels.
                    if (picture.isNull()) {
                        ++resizeFailures;
                        picture = frame->buffer;
                    }
                    if (!stillDrawn.isEmpty() && picture.size() == renderSize) {
                        // The painting counts on `target` being a view of the picture's own
                        // pixels, since it is `picture` that is appended afterwards.
                        QImage target = picture.image(QImage::Format_RGB32);
                        QPainter painter(&target);
                        painter.drawImage(stillDrawn.topLeft(), still, stillDrawn);
                    }
                    // Moves the frame from its file's clock to the timeline: a frame 0.5 s into a
                    // clip placed at 2 s is written at 2.5 s.
                    const qint64 time = segment.atNs + frame->presentationTimeNs;
                    // The last frame is trimmed to the end of its segment. In a segment that ends
                    // at 1000 ms, a 33 ms frame at 990 ms lasts 10 ms.
                    const qint64 duration = std::min(frame->durationNs, segment.endNs() - time);
                    if (!writer.appendVideo(picture, time, duration)) ++appendFailures;
                    ++sampleCount;
                }
                reader->cancelReading();
                // The inner loop also ends at the normal end of a clip, so the writer is asked
                // again here before another file is opened.
                if (writer.status() != MovieWriter::Status::writing) break;
            }
            firstReader.reset();
            writer.markVideoFinished();
            DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor export — appended %1 video frames, "
                                         "resizeFailures=%2, appendFailures=%3")
                              .arg(sampleCount)
                              .arg(resizeFailures)
                              .arg(appendFailures));
            group.count_down();
        });

        std::unique_ptr<SerialQueue> audioWrite;
        if (!kept.isEmpty()) {
            audioWrite = std::make_unique<SerialQueue>(QStringLiteral("SlowMo360Processor.audioWrite"));
            audioWrite->async([&] {
                // Each file's sound is decoded once, as far as the timeline
                // plays it, and mixed from memory at full volume.
                QHash<QString, qint64> needed;
                // A file can appear in many segments; the longest stretch decides how much of it
                // is decoded. A soundtrack looped as 30, 30 and 10 s is decoded once, for 30 s.
                for (const KeptTrack& entry : kept)
                    for (const CompositionSegment& segment : entry.track->segments)
                        needed[segment.path] = std::max(needed.value(segment.path), soundFrameAt(segment.durationNs));
                QHash<QString, std::vector<float>> sounds;
                for (auto it = needed.cbegin(); it != needed.cend(); ++it)
                    sounds.insert(it.key(), decodedSound(it.key(), it.value()));
                // Pieces are built only after every file is in the table, because they hold
                // pointers to its values and a later insert could move them.
                std::vector<SoundPiece> pieces;
                qint64 endFrame = 0;
                for (const KeptTrack& entry : kept) {
                    for (const CompositionSegment& segment : entry.track->segments) {
                        // The length is the difference of the two rounded ends and not the rounded
                        // duration, so a piece ends on the very frame where its neighbour starts.
                        const SoundPiece piece{&*sounds.constFind(segment.path), soundFrameAt(segment.atNs),
                                               soundFrameAt(segment.endNs()) - soundFrameAt(segment.atNs),
                                               entry.volume};
                        pieces.push_back(piece);
                        endFrame = std::max(endFrame, piece.startFrame + piece.frameCount);
                    }
                }
                // Sorting by start lets the mixing loop stop at the first piece that begins after
                // the block.
                std::sort(pieces.begin(), pieces.end(),
                          [](const SoundPiece& a, const SoundPiece& b) { return a.startFrame < b.startFrame; });
                std::vector<float> block(size_t(soundBlockFrames) * 2);
                size_t firstLive = 0;
                for (qint64 start = 0; start < endFrame; start += soundBlockFrames) {
                    const qint64 frames = std::min(soundBlockFrames, endFrame - start);
                    std::fill(block.begin(), block.end(), 0.0f);
                    // Steps over pieces that ended before this block, so a long loop is not
                    // searched from its beginning each time. It stops at the first piece still
                    // playing; finished pieces behind that one stay in the list but add nothing,
                    // since their range below is empty.
                    while (firstLive < pieces.size() &&
                           pieces[firstLive].startFrame + pieces[firstLive].frameCount <= start)
                        ++firstLive;
                    for (size_t p = firstLive; p < pieces.size() && pieces[p].startFrame < start + frames; ++p) {
                        const SoundPiece& piece = pieces[p];
                        // Where the decoded sound is shorter than the piece, the remainder stays
                        // silent instead of reading past the samples.
                        const qint64 available = std::min(piece.frameCount, qint64(piece.samples->size() / 2));
                        const qint64 from = std::max(start, piece.startFrame);
                        const qint64 to = std::min(start + frames, piece.startFrame + available);
                        for (qint64 f = from; f < to; ++f) {
                            const qint64 source = (f - piece.startFrame) * 2;
                            // Samples are added to what other pieces have already put in the
                            // block, which is how clip sound and soundtrack come to play together.
                            // This is why the block is zeroed first.
                            block[size_t(f - start) * 2] += (*piece.samples)[size_t(source)] * piece.volume;
                            block[size_t(f - start) * 2 + 1] += (*piece.samples)[size_t(source + 1)] * piece.volume;
                        }
                    }
                    // Limits the sum after all pieces are in: two samples of 0.8 add up to 1.6 and
                    // are written as 1. Clamping earlier would make the result depend on the order
                    // of the pieces.
                    for (qint64 i = 0; i < frames * 2; ++i) block[size_t(i)] = std::clamp(block[size_t(i)], -1.0f, 1.0f);
                    if (!writer.appendAudio(block.data(), frames, soundTimeAt(start))) break;
                }
                writer.markAudioFinished();
                group.count_down();
            });
        }
        // Each pump leaves the group once its source runs dry or the writer
        // fails, so this wait ends.
        group.wait();
    }
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor export — both tracks finished writing"));

    // The address is returned only once the writer has closed the file successfully; frames or
    // sound that were accepted earlier do not count as success by themselves.
    if (writer.finishWriting()) return QUrl::fromLocalFile(path);
    const std::optional<MovieWriter::Error> error = writer.error();
    QString userInfo = QStringLiteral("nil");
    if (error)
        userInfo = error->debug.isEmpty() ? QStringLiteral("Optional([:])")
                                          : QStringLiteral("Optional([\"debug\": \"") + error->debug +
                                                QStringLiteral("\"])");
    DebugLog::log(QStringLiteral("DEBUG: SlowMo360Processor final writer failed: status=") +
                  QString::number(int(writer.status())) + QStringLiteral(" ") +
                  orFallback(error ? error->description : QString(), QStringLiteral("unknown")) +
                  QStringLiteral(", domain=") + orFallback(error ? error->domain : QString(), QStringLiteral("?")) +
                  QStringLiteral(", code=") + QString::number(error ? error->code : 0) + QStringLiteral(", userInfo=") +
                  userInfo);
    return std::nullopt;
}
