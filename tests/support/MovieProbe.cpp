/*
 * Examines a movie in three ways: by decoding it whole, by hashing its compressed samples, and by
 * parsing its boxes directly. The two GStreamer paths share a shape: a pad callback attaches an
 * appsink to each stream as it appears, sample callbacks gather results under a mutex on streaming
 * threads, and the caller blocks on the bus for at most 30 seconds. The pipeline must be stopped
 * before the gathered data is read, because that data lives on the caller's stack. The box reader
 * needs no GStreamer, and decoding also uses it to time the last frame.
 */
#include "MovieProbe.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QCryptographicHash>
#include <QFile>

#include <mutex>

namespace {

// Shared by the video and audio callbacks, which can run on different streaming threads, so each
// takes the mutex before touching the rest. GST_CLOCK_TIME_NONE in firstVideo means no timed frame
// has arrived yet.
struct Collected {
    std::mutex mutex;
    MovieProbe probe;
    GstClockTime firstVideo = GST_CLOCK_TIME_NONE;
    GstClockTime endVideo = 0;
    GstClockTime audio = 0;
};

GstFlowReturn onVideo(GstAppSink* sink, gpointer data) {
    auto* c = static_cast<Collected*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    std::lock_guard lock(c->mutex);
    // Counted before mapping, so videoFrames also includes a buffer whose picture could not be
    // read, while frames holds mapped pictures only.
    ++c->probe.videoFrames;
    if (GST_BUFFER_PTS_IS_VALID(buffer)) {
        if (!GST_CLOCK_TIME_IS_VALID(c->firstVideo)) c->firstVideo = GST_BUFFER_PTS(buffer);
        GstClockTime end = GST_BUFFER_PTS(buffer) + (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
        // The largest end seen wins, so a buffer without a duration cannot pull the end back.
        // Frames at 0 and 40 ms lasting 40 ms each end at 80 ms.
        c->endVideo = std::max(c->endVideo, end);
    }
    GstVideoInfo info;
    GstVideoFrame frame;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        // The image wraps the mapped plane without copying it, so it must not be used after the
        // unmap. The stride is passed because rows may be padded, and Format_RGB32 matches the
        // BGRx bytes the branch asks for on a little-endian machine.
        const QImage view(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                          GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                          GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
        if (c->probe.firstFrame.isNull()) {
            c->probe.frameSize = view.size();
            // copy() takes the pixels out of the mapping, so the first frame outlives the buffer.
            c->probe.firstFrame = view.copy();
        }
        MovieProbe::Frame entry;
        entry.seconds = GST_BUFFER_PTS_IS_VALID(buffer) ? double(GST_BUFFER_PTS(buffer)) / GST_SECOND : -1;
        entry.durationSeconds =
            GST_BUFFER_DURATION_IS_VALID(buffer) ? double(GST_BUFFER_DURATION(buffer)) / GST_SECOND : -1;
        // The aspect ratio is dropped so that thumbnails share one size and can be compared pixel
        // by pixel, whatever the shape of the movie.
        entry.thumbnail = view.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        c->probe.frames.append(entry);
        gst_video_frame_unmap(&frame);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

GstFlowReturn onAudio(GstAppSink* sink, gpointer data) {
    auto* c = static_cast<Collected*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    std::lock_guard lock(c->mutex);
    // Sums buffer lengths rather than taking last minus first, so gaps between buffers do not
    // count as sound.
    if (GST_BUFFER_DURATION_IS_VALID(buffer)) c->audio += GST_BUFFER_DURATION(buffer);
    // A rate of 0 marks the format as not yet read. Once it is set, later buffers skip the caps,
    // so the first format found is the one reported.
    if (c->probe.audioRate == 0) {
        const GstStructure* caps = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        gst_structure_get_int(caps, "channels", &c->probe.audioChannels);
        gst_structure_get_int(caps, "rate", &c->probe.audioRate);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// What the pad callback needs: the pipeline to add branches to and the place their samples go.
// Both pointers are borrowed from decode, which keeps them alive until the pipeline has stopped.
struct Probing {
    GstElement* pipeline;
    Collected* collected;
};

// Each decoded stream gets its own branch when it appears, so a movie without
// sound leaves no sink waiting for data.
void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
    auto* probing = static_cast<Probing*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    // A pad that has not negotiated yet has no current caps, so what it could produce is asked for
    // instead.
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    const gchar* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    const bool video = g_str_has_prefix(name, "video/");
    const bool audio = g_str_has_prefix(name, "audio/");
    // The name points into the caps, so both prefix tests have to be done before this release.
    gst_caps_unref(caps);
    if (!video && !audio) return;
    GError* error = nullptr;
    // TRUE gives the bin a ghost pad for its unlinked input, which is the "sink" pad fetched
    // below. With sync=false samples arrive as fast as they decode instead of at playback speed.
    GstElement* branch = gst_parse_bin_from_description(
        video ? "videoconvert ! video/x-raw,format=BGRx ! appsink name=sink sync=false"
              : "audioconvert ! appsink name=sink sync=false",
        TRUE, &error);
    g_clear_error(&error);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(branch), "sink");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = video ? &onVideo : &onAudio;
    // Set before the branch joins the pipeline, so the first sample already finds its callback.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, probing->collected, nullptr);
    gst_object_unref(sink);
    gst_bin_add(GST_BIN(probing->pipeline), branch);
    // A newly added bin starts in the NULL state and has to catch up with the running pipeline
    // before it can accept data.
    gst_element_sync_state_with_parent(branch);
    GstPad* target = gst_element_get_static_pad(branch, "sink");
    gst_pad_link(pad, target);
    gst_object_unref(target);
}

}  // namespace

MovieProbe MovieProbe::decode(const QString& path) {
    gst_init(nullptr, nullptr);
    MovieProbe result;
    QFile file(path);
    // A file that opens with an ftyp box has 4 bytes of size, 4 of type and then the major brand,
    // hence bytes 8 to 11. If the file cannot be opened, the brand stays empty and the pipeline
    // reports the error.
    if (file.open(QIODevice::ReadOnly)) result.brand = QString::fromLatin1(file.read(12).mid(8, 4));
    file.close();

    Collected collected;
    GstElement* pipeline = gst_pipeline_new("probe");
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* decode = gst_element_factory_make("decodebin", nullptr);
    g_object_set(source, "location", QFile::encodeName(path).constData(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, decode, nullptr);
    gst_element_link(source, decode);
    Probing probing{pipeline, &collected};
    // Connected before the pipeline starts, since pads appear only once data flows and an earlier
    // one would be missed.
    g_signal_connect(decode, "pad-added", G_CALLBACK(onPadAdded), &probing);

    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = nullptr;
    for (;;) {
        // The filter lets through only the end of the stream or an error, so the first message
        // ends the loop. No message within 30 seconds gives null, reported below as a timeout.
        message = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND,
                                             GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (!message || GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS || GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
            break;
        gst_message_unref(message);
    }
    if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        result.decoded = true;
    } else if (message) {
        GError* err = nullptr;
        gst_message_parse_error(message, &err, nullptr);
        result.error = QString::fromUtf8(err ? err->message : "error");
        g_clear_error(&err);
    } else {
        result.error = QStringLiteral("timed out");
    }
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    // Going to NULL stops the streaming threads, so no callback can still be using probing or
    // collected when they go out of scope.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);

    std::lock_guard lock(collected.mutex);
    // Copied field by field because result already holds the brand, the decoded flag and the
    // error, which a whole assignment would overwrite. After an error or timeout, whatever was
    // gathered up to then is still returned.
    result.videoFrames = collected.probe.videoFrames;
    result.frameSize = collected.probe.frameSize;
    result.firstFrame = collected.probe.firstFrame;
    result.frames = collected.probe.frames;
    result.audioChannels = collected.probe.audioChannels;
    result.audioRate = collected.probe.audioRate;
    if (GST_CLOCK_TIME_IS_VALID(collected.firstVideo))
        result.videoSeconds = double(collected.endVideo - collected.firstVideo) / GST_SECOND;
    // Decoders make up durations for a variable frame rate: a frame lasts
    // until the next one, the last one until its track ends.
    for (qsizetype i = 0; i + 1 < result.frames.size(); ++i)
        result.frames[i].durationSeconds = result.frames[i + 1].seconds - result.frames[i].seconds;
    // No next frame exists to time the last one, so the track's own length is used. With a
    // timescale of 600 and a duration of 1200 the track ends at 2.0 s, and a last frame starting
    // at 1.9 s lasts 0.1 s. If the boxes yield no video track, the decoder's figures stay.
    if (!result.frames.isEmpty()) {
        const std::optional<MovieBoxes> boxes = MovieBoxes::read(path);
        const MovieBoxes::Track* video = boxes ? boxes->firstTrack("vide") : nullptr;
        if (video && video->timescale > 0) {
            result.frames.last().durationSeconds = double(video->duration) / video->timescale - result.frames.last().seconds;
            result.videoSeconds = double(video->duration) / video->timescale - result.frames.first().seconds;
        }
    }
    result.audioSeconds = double(collected.audio) / GST_SECOND;
    return result;
}

// --- compressed samples --------------------------------------------------------

namespace {

struct Demuxed {
    GstElement* pipeline = nullptr;
    std::mutex mutex;
    QList<MovieProbe::Stream> streams;
};

// Holds an index rather than a pointer to the stream, because appending another stream may move
// the list's elements.
struct DemuxedSink {
    Demuxed* demuxed;
    int index;
};

GstFlowReturn onDemuxedSample(GstAppSink* sink, gpointer data) {
    auto* target = static_cast<DemuxedSink*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    MovieProbe::Sample entry;
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // Hashed before the lock is taken, so streams do not wait for each other's hashing. A
        // buffer that cannot be mapped keeps an empty sha1 but still counts as a sample.
        entry.sha1 = QCryptographicHash::hash(QByteArrayView(map.data, qsizetype(map.size)), QCryptographicHash::Sha1);
        gst_buffer_unmap(buffer, &map);
    }
    // Times stay in whole nanoseconds, so two files can be compared exactly; -1 stands for a
    // missing time.
    entry.pts = GST_BUFFER_PTS_IS_VALID(buffer) ? qint64(GST_BUFFER_PTS(buffer)) : -1;
    entry.dts = GST_BUFFER_DTS_IS_VALID(buffer) ? qint64(GST_BUFFER_DTS(buffer)) : -1;
    entry.duration = GST_BUFFER_DURATION_IS_VALID(buffer) ? qint64(GST_BUFFER_DURATION(buffer)) : -1;
    gst_sample_unref(sample);
    std::lock_guard lock(target->demuxed->mutex);
    target->demuxed->streams[target->index].samples.append(entry);
    return GST_FLOW_OK;
}

void onDemuxedPad(GstElement*, GstPad* pad, gpointer data) {
    auto* demuxed = static_cast<Demuxed*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    const QString name = QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
    gst_caps_unref(caps);
    int index = 0;
    {
        std::lock_guard lock(demuxed->mutex);
        // The size before the append is the new stream's index. Both happen under one lock, so two
        // pads cannot get the same index.
        index = int(demuxed->streams.size());
        demuxed->streams.append(MovieProbe::Stream{name, {}});
    }
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    g_object_set(sink, "sync", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &onDemuxedSample;
    // Each sink owns its DemuxedSink, and the destroy function frees it when the appsink lets go
    // of its callbacks.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new DemuxedSink{demuxed, index},
                               [](gpointer p) { delete static_cast<DemuxedSink*>(p); });
    gst_bin_add(GST_BIN(demuxed->pipeline), sink);
    gst_element_sync_state_with_parent(sink);
    GstPad* target = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, target);
    gst_object_unref(target);
}

}  // namespace

// Links the demuxer straight to the appsinks, with no parser or decoder between, so the hashes
// cover the bytes as qtdemux delivers them. Streams come in the order their pads appeared.
QList<MovieProbe::Stream> MovieProbe::demux(const QString& path) {
    gst_init(nullptr, nullptr);
    Demuxed demuxed;
    GError* error = nullptr;
    demuxed.pipeline = gst_parse_launch(
        QStringLiteral("filesrc location=\"%1\" ! qtdemux name=demux").arg(path).toUtf8().constData(), &error);
    g_clear_error(&error);
    if (!demuxed.pipeline) return {};
    GstElement* demux = gst_bin_get_by_name(GST_BIN(demuxed.pipeline), "demux");
    g_signal_connect(demux, "pad-added", G_CALLBACK(onDemuxedPad), &demuxed);
    gst_object_unref(demux);
    gst_element_set_state(demuxed.pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(demuxed.pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(demuxed.pipeline, GST_STATE_NULL);
    gst_object_unref(demuxed.pipeline);
    std::lock_guard lock(demuxed.mutex);
    // An error or timeout gives an empty list rather than a partial one, so a truncated read
    // cannot pass for a shorter file.
    return ended ? demuxed.streams : QList<MovieProbe::Stream>();
}

// --- boxes -------------------------------------------------------------------

namespace {

// Offsets are positions in the byte array being parsed: payload is the first byte after the
// header, and end is one past the box.
struct ProbeBox {
    QByteArray type;
    qint64 payload = 0;
    qint64 end = 0;
};

// Reads a big-endian number, so 00 00 02 58 gives 600. A position outside the bytes gives 0, which
// callers see as an absent value.
quint32 probeU32(const QByteArray& bytes, qint64 at) {
    if (at < 0 || at + 4 > bytes.size()) return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

quint64 probeU64(const QByteArray& bytes, qint64 at) {
    return quint64(probeU32(bytes, at)) << 32 | probeU32(bytes, at + 4);
}

// The boxes directly inside [from, to) of `bytes`.
QList<ProbeBox> probeChildren(const QByteArray& bytes, qint64 from, qint64 to) {
    QList<ProbeBox> boxes;
    qint64 at = from;
    while (at + 8 <= to) {
        quint64 size = probeU32(bytes, at);
        ProbeBox box{bytes.mid(at + 4, 4), at + 8, 0};
        // A size of 1 means the real size follows the type as 64 bits, making the header 16 bytes
        // long. A size of 0 means the box runs to the end of its parent.
        if (size == 1) {
            size = probeU64(bytes, at + 8);
            box.payload = at + 16;
        } else if (size == 0) {
            size = quint64(to - at);
        }
        // A size below 8 would not cover the header and could leave the loop standing still. A box
        // at 90 claiming 20 bytes inside a parent ending at 100 also stops the walk; boxes found
        // before it are kept.
        if (size < 8 || at + qint64(size) > to) break;
        box.end = at + qint64(size);
        boxes.append(box);
        at = box.end;
    }
    return boxes;
}

// Looks at direct children only and returns the first match, so a nested box is reached by one
// call per level.
std::optional<ProbeBox> probeChild(const QByteArray& bytes, const ProbeBox& parent, const QByteArray& type) {
    for (const ProbeBox& box : probeChildren(bytes, parent.payload, parent.end))
        if (box.type == type) return box;
    return std::nullopt;
}

// Signed 16.16 fixed point: 0x00010000 is 1.0 and 0xFFFF0000 is -1.0, as rotation matrices need.
double probeFixed(quint32 value) {
    return double(qint32(value)) / 65536.0;
}

}  // namespace

// For example, 1,000,000 bytes over a duration of 1200 at timescale 600 is 2 s, so 4,000,000 bits
// per second. A missing timescale or duration gives 0 instead of a division by zero.
double MovieBoxes::Track::averageBitRate() const {
    if (timescale == 0 || duration == 0) return 0;
    qint64 bytes = 0;
    for (quint32 size : sampleSizes) bytes += size;
    return double(bytes) * 8 / (double(duration) / timescale);
}

std::optional<MovieBoxes> MovieBoxes::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The movie header is read whole; sample data is only located.
    const qint64 size = file.size();
    std::optional<ProbeBox> moov;
    QByteArray bytes;
    qint64 at = 0;
    while (at + 8 <= size) {
        file.seek(at);
        // Sixteen bytes cover both header forms. Near the end of the file fewer may come back, and
        // probeU32 then reads the missing part as 0.
        const QByteArray header = file.read(16);
        quint64 boxSize = probeU32(header, 0);
        if (boxSize == 1) boxSize = probeU64(header, 8);
        else if (boxSize == 0) boxSize = quint64(size - at);
        if (boxSize < 8) return std::nullopt;
        if (header.mid(4, 4) == "moov") {
            file.seek(at);
            bytes = file.read(qint64(boxSize));
            // Checks the size field as stored, because boxSize has already been replaced by the
            // real size. Box positions below are relative to the start of moov, not to the file.
            const qint64 headerSize = probeU32(header, 0) == 1 ? 16 : 8;
            moov = ProbeBox{"moov", headerSize, bytes.size()};
            break;
        }
        at += qint64(boxSize);
    }
    if (!moov) return std::nullopt;

    MovieBoxes result;
    quint32 movieTimescale = 0;
    // Version 1 stores two 64-bit dates before the timescale where version 0 has two 32-bit ones,
    // which moves it from offset 12 to 20.
    if (const std::optional<ProbeBox> mvhd = probeChild(bytes, *moov, "mvhd"))
        movieTimescale = probeU32(bytes, mvhd->payload + (bytes[mvhd->payload] == 1 ? 20 : 12));
    for (const ProbeBox& trak : probeChildren(bytes, moov->payload, moov->end)) {
        if (trak.type != "trak") continue;
        Track track;
        // Empty edits (media time -1) at the head of the edit list.
        const std::optional<ProbeBox> edts = probeChild(bytes, trak, "edts");
        const std::optional<ProbeBox> elst = edts ? probeChild(bytes, *edts, "elst") : std::nullopt;
        // Edit lengths count in the movie's timescale, not the track's: 500 at a movie timescale
        // of 1000 is a delay of 0.5 s.
        if (elst && movieTimescale > 0) {
            const bool wide = bytes[elst->payload] == 1;
            const quint32 entries = probeU32(bytes, elst->payload + 4);
            qint64 entry = elst->payload + 8;
            for (quint32 i = 0; i < entries && entry + (wide ? 20 : 12) <= elst->end; ++i) {
                const quint64 length = wide ? probeU64(bytes, entry) : probeU32(bytes, entry);
                // The 32-bit form goes through qint32 so that 0xFFFFFFFF becomes -1 and matches
                // the test below. The first edit with real media ends the loop, so later empty
                // edits are not counted.
                const qint64 mediaTime = wide ? qint64(probeU64(bytes, entry + 8)) : qint32(probeU32(bytes, entry + 4));
                if (mediaTime != -1) break;
                track.leadingEmptySeconds += double(length) / movieTimescale;
                entry += wide ? 20 : 12;
            }
        }
        if (const std::optional<ProbeBox> tkhd = probeChild(bytes, trak, "tkhd")) {
            // Version 1 has three 64-bit fields ahead of the matrix, which shifts it by 12 bytes.
            // The nine entries lie row by row, and the third of each row is skipped because the
            // six-value QTransform fixes that column.
            const qint64 m = tkhd->payload + (bytes[tkhd->payload] == 1 ? 52 : 40);
            track.matrix = QTransform(probeFixed(probeU32(bytes, m)), probeFixed(probeU32(bytes, m + 4)),
                                      probeFixed(probeU32(bytes, m + 12)), probeFixed(probeU32(bytes, m + 16)),
                                      probeFixed(probeU32(bytes, m + 24)), probeFixed(probeU32(bytes, m + 28)));
        }
        const std::optional<ProbeBox> mdia = probeChild(bytes, trak, "mdia");
        if (!mdia) continue;
        if (const std::optional<ProbeBox> hdlr = probeChild(bytes, *mdia, "hdlr"))
            track.handler = bytes.mid(hdlr->payload + 8, 4);
        if (const std::optional<ProbeBox> mdhd = probeChild(bytes, *mdia, "mdhd")) {
            // The same widening of dates as in mvhd, with the duration itself also 64 bits in
            // version 1.
            if (bytes[mdhd->payload] == 1) {
                track.timescale = probeU32(bytes, mdhd->payload + 20);
                track.duration = probeU64(bytes, mdhd->payload + 24);
            } else {
                track.timescale = probeU32(bytes, mdhd->payload + 12);
                track.duration = probeU32(bytes, mdhd->payload + 16);
            }
        }
        const std::optional<ProbeBox> minf = probeChild(bytes, *mdia, "minf");
        const std::optional<ProbeBox> stbl = minf ? probeChild(bytes, *minf, "stbl") : std::nullopt;
        // A track without a sample table is still listed with what its headers gave, whereas one
        // without mdia is left out.
        if (!stbl) {
            result.tracks.append(track);
            continue;
        }
        if (const std::optional<ProbeBox> stsd = probeChild(bytes, *stbl, "stsd")) {
            // Full box header (4) and entry count (4), then the first entry.
            const QList<ProbeBox> entries = probeChildren(bytes, stsd->payload + 8, stsd->end);
            if (!entries.isEmpty()) {
                const ProbeBox& entry = entries.first();
                track.sampleEntry = entry.type;
                // Relies on the handler read from hdlr above, since it decides how the bytes of
                // the sample entry are laid out.
                if (track.handler == "vide") {
                    // Visual sample entry: 78 bytes before its child boxes.
                    for (const ProbeBox& child : probeChildren(bytes, entry.payload + 78, entry.end))
                        if (child.type == "avcC") track.avcProfile = uchar(bytes[child.payload + 1]);
                } else if (track.handler == "soun") {
                    // Both values sit in the upper 16 bits of their words: 0x00020010 gives 2
                    // channels, and 0xBB800000 gives a rate of 48000.
                    track.channels = int(probeU32(bytes, entry.payload + 16) >> 16);
                    track.sampleRate = int(probeU32(bytes, entry.payload + 24) >> 16);
                }
            }
        }
        if (const std::optional<ProbeBox> stsz = probeChild(bytes, *stbl, "stsz")) {
            // A nonzero uniform size applies to every sample and no table follows; 0 means each
            // sample has its own 4-byte entry.
            const quint32 uniform = probeU32(bytes, stsz->payload + 4);
            const quint32 count = probeU32(bytes, stsz->payload + 8);
            for (quint32 i = 0; i < count; ++i)
                track.sampleSizes.append(uniform ? uniform : probeU32(bytes, stsz->payload + 12 + 4 * qint64(i)));
        }
        // Chunk offsets (stco or co64) and samples per chunk (stsc) place
        // each sample in the file.
        QList<qint64> chunkOffsets;
        if (const std::optional<ProbeBox> stco = probeChild(bytes, *stbl, "stco")) {
            const quint32 count = probeU32(bytes, stco->payload + 4);
            for (quint32 i = 0; i < count; ++i) chunkOffsets.append(probeU32(bytes, stco->payload + 8 + 4 * qint64(i)));
        } else if (const std::optional<ProbeBox> co64 = probeChild(bytes, *stbl, "co64")) {
            const quint32 count = probeU32(bytes, co64->payload + 4);
            for (quint32 i = 0; i < count; ++i)
                chunkOffsets.append(qint64(probeU64(bytes, co64->payload + 8 + 8 * qint64(i))));
        }
        // Must come after the sizes and chunk offsets are filled, as it combines both. Each run
        // holds from its first chunk until the next run starts: runs starting at chunks 1 and 4
        // make the first cover chunks 1 to 3, and the last run reaches the final chunk.
        if (const std::optional<ProbeBox> stsc = probeChild(bytes, *stbl, "stsc")) {
            const quint32 runs = probeU32(bytes, stsc->payload + 4);
            qsizetype sample = 0;
            for (quint32 r = 0; r < runs; ++r) {
                const qint64 entry = stsc->payload + 8 + 12 * qint64(r);
                const quint32 firstChunk = probeU32(bytes, entry);
                const quint32 perChunk = probeU32(bytes, entry + 4);
                const quint32 lastChunk = r + 1 < runs ? probeU32(bytes, entry + 12) - 1 : quint32(chunkOffsets.size());
                // Chunk numbers start at 1, so 0 or a number past the offset table ends the run
                // before it is used as an index.
                for (quint32 chunk = firstChunk; chunk <= lastChunk && chunk >= 1 && chunk <= quint32(chunkOffsets.size());
                     ++chunk) {
                    qint64 offset = chunkOffsets[chunk - 1];
                    // Samples lie back to back within a chunk: one at 1000 with sizes 300 and 200
                    // places them at 1000 and 1300. The sample counter carries on across chunks
                    // and stops at the end of the size table.
                    for (quint32 k = 0; k < perChunk && sample < track.sampleSizes.size(); ++k, ++sample) {
                        track.sampleOffsets.append(offset);
                        offset += track.sampleSizes[sample];
                    }
                }
            }
        }
        result.tracks.append(track);
    }
    return result;
}

// The pointer refers into tracks, so it holds only while this object lives and its list is
// unchanged. Null means no track has that handler.
const MovieBoxes::Track* MovieBoxes::firstTrack(const QByteArray& handler) const {
    for (const Track& track : tracks)
        if (track.handler == handler) return &track;
    return nullptr;
}
