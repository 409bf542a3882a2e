#include "Platform/MovieReader.h"

#include "Platform/MoviePipeline.h"
#include "Platform/MovieTrackHeader.h"
#include "Platform/PooledFrameAllocator.h"

#include <QFile>
#include <QThread>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

using namespace std::chrono_literals;

namespace movie_reader_detail {

constexpr auto prerollLimit = 20s;
// A stream that delivers nothing for this long has stalled.
constexpr auto stallLimit = 30s;
constexpr gint decoderThreads = 1;

GstElement* fileSource(const QString& path) {
    GstElement* source = MoviePipeline::make("filesrc");
    if (source) g_object_set(source, "location", QFile::encodeName(path).constData(), nullptr);
    return source;
}

int converterThreads() {
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

// The size a frame is delivered at: scaled down to fit `maxDimension` on its
// long side, sides rounded half away from zero and at least 1.
QSize deliveredSize(int width, int height, int maxDimension) {
    if (maxDimension <= 0) return QSize(width, height);
    const double scale = double(maxDimension) / double(std::max(width, height));
    if (scale >= 1) return QSize(width, height);
    return QSize(std::max(1L, std::lround(width * scale)), std::max(1L, std::lround(height * scale)));
}

// Making a converter costs milliseconds (its resampling tables, worker
// threads and their line buffers), and readers of one kind of movie follow
// each other (an overlay movie per GIF, one recording after another): a
// reader leaves its converter here for the next one, which takes it when the
// formats match. Holds one; shared by every reader, any thread.
class ConverterStash {
public:
    static ConverterStash& shared() {
        static auto* stash = new ConverterStash;  // never freed: readers may end at exit
        return *stash;
    }

    // The kept converter for these formats, or null.
    GstVideoConverter* take(const GstVideoInfo& input, QSize output, bool stretched) {
        std::lock_guard lock(m_mutex);
        if (!m_converter || m_stretched != stretched || m_output != output || !gst_video_info_is_equal(&m_input, &input))
            return nullptr;
        return std::exchange(m_converter, nullptr);
    }

    // Keeps `converter` in place of the one kept before.
    void give(GstVideoConverter* converter, const GstVideoInfo& input, QSize output, bool stretched) {
        GstVideoConverter* replaced = nullptr;
        {
            std::lock_guard lock(m_mutex);
            replaced = std::exchange(m_converter, converter);
            m_input = input;
            m_output = output;
            m_stretched = stretched;
        }
        if (replaced) gst_video_converter_free(replaced);
    }

private:
    std::mutex m_mutex;
    GstVideoConverter* m_converter = nullptr;
    GstVideoInfo m_input{};
    QSize m_output;
    bool m_stretched = false;
};

}  // namespace movie_reader_detail

// --- inspection -------------------------------------------------------------

namespace movie_reader_detail {

struct Inspection {
    GstElement* pipeline = nullptr;
    MoviePipeline::Watched* watched = nullptr;
    std::mutex mutex;
    bool exposed = false;
    bool video = false;
    bool audio = false;
    QSize size;
};

void onInspectedPad(GstElement*, GstPad* pad, gpointer data) {
    auto* inspection = static_cast<Inspection*>(data);
    const bool video = MoviePipeline::isVideo(pad);
    const bool audio = MoviePipeline::isAudio(pad);
    {
        std::lock_guard lock(inspection->mutex);
        if (video && !inspection->video) {
            inspection->video = true;
            if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
                const GstStructure* structure = gst_caps_get_structure(caps, 0);
                int width = 0, height = 0;
                if (gst_structure_get_int(structure, "width", &width) &&
                    gst_structure_get_int(structure, "height", &height))
                    inspection->size = QSize(width, height);
                gst_caps_unref(caps);
            }
        }
        if (audio) inspection->audio = true;
    }
    MoviePipeline::discard(inspection->pipeline, pad);
}

// decodebin's answers to "autoplug-select" (its GstAutoplugSelectResult).
enum AutoplugSelection : int { autoplugTry = 0, autoplugExpose = 1 };

// Inspection stops in front of the decoders: a parsed stream already tells
// its media and its stored size, and the parser its length. A decoder would
// only be torn down again mid-stream: libav's, frame-threaded with a thread
// per core, takes a short clip whole and drains its pictures at the end of
// stream, and stopping the pipeline under that drain can crash avdec_h264
// (gst-libav 1.22) in its streaming thread.
int onInspectedFactory(GstElement*, GstPad*, GstCaps*, GstElementFactory* factory, gpointer) {
    const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    return klass && g_strrstr(klass, "Decoder") ? autoplugExpose : autoplugTry;
}

void onInspectedPadsExposed(GstElement*, gpointer data) {
    auto* inspection = static_cast<Inspection*>(data);
    {
        std::lock_guard lock(inspection->mutex);
        inspection->exposed = true;
    }
    inspection->watched->wake();
}

}  // namespace movie_reader_detail

std::optional<MovieInfo> MovieReader::inspect(const QString& path) {
    if (!QFile::exists(path)) return std::nullopt;
    GstSupport::ensureInitialized();
    GstElement* pipeline = gst_pipeline_new("movie-inspect");
    GstElement* source = movie_reader_detail::fileSource(path);
    // decodebin holds the pipeline's pause until it has found every stream
    // and then says so (no-more-pads); it plugs demuxers and parsers only.
    GstElement* parse = MoviePipeline::make("decodebin");
    if (!source || !parse) {
        if (source) gst_object_unref(source);
        if (parse) gst_object_unref(parse);
        gst_object_unref(pipeline);
        return std::nullopt;
    }
    gst_bin_add_many(GST_BIN(pipeline), source, parse, nullptr);
    gst_element_link(source, parse);
    movie_reader_detail::Inspection inspection;
    inspection.pipeline = pipeline;
    g_signal_connect(parse, "pad-added", G_CALLBACK(&movie_reader_detail::onInspectedPad), &inspection);
    g_signal_connect(parse, "no-more-pads", G_CALLBACK(&movie_reader_detail::onInspectedPadsExposed), &inspection);
    g_signal_connect(parse, "autoplug-select", G_CALLBACK(&movie_reader_detail::onInspectedFactory), nullptr);
    MoviePipeline::Watched watched(pipeline);
    inspection.watched = &watched;
    // The streams are known once decodebin has exposed all of them.
    const auto exposed = [&] {
        std::lock_guard lock(inspection.mutex);
        return inspection.exposed;
    };
    if (!watched.changeState(GST_STATE_PAUSED, movie_reader_detail::prerollLimit) ||
        !watched.waitFor(exposed, movie_reader_detail::prerollLimit) || watched.failed())
        return std::nullopt;

    MovieInfo info;
    {
        std::lock_guard lock(inspection.mutex);
        info.hasVideo = inspection.video;
        info.hasAudio = inspection.audio;
        info.naturalSize = inspection.size;
    }
    if (!info.hasVideo && !info.hasAudio) return std::nullopt;
    gint64 duration = -1;
    if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration >= 0)
        info.durationNs = duration;
    if (info.hasVideo) {
        if (const std::optional<QTransform> matrix = MovieTrackHeader::videoMatrix(path))
            info.preferredTransform = *matrix;
    }
    return info;
}

// --- reading ----------------------------------------------------------------

struct MovieReader::Impl {
    QString path;
    Options options;
    std::unique_ptr<MoviePipeline::Watched> watched;
    GstElement* sink = nullptr;      // our app sink, once the stream is linked
    std::mutex linkMutex;
    bool linked = false;
    Status status = Status::unknown;
    std::optional<Error> ownError;

    // Frame conversion, remade when the stream's format changes.
    GstVideoConverter* converter = nullptr;
    GstVideoInfo converterInput{};
    QSize converterOutput;
    bool converterStretched = false;   // to a size asked for

    qint64 nextPresentation = 0;

    // The decoders' output durations are not to be trusted (a variable frame
    // rate gives 1 ns, or the average), so each compressed sample's own
    // duration is noted on its way from the demuxer, by its time stamp.
    std::mutex durationMutex;
    std::map<guint64, qint64> sampleDurations;

    ~Impl() {
        stashConverter();
        watched.reset();
        if (sink) gst_object_unref(sink);
    }

    static void onPad(GstElement*, GstPad* pad, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        const bool wanted = self->options.media == Media::video ? MoviePipeline::isVideo(pad)
                                                                : MoviePipeline::isAudio(pad);
        GstElement* pipeline = self->watched->pipeline();
        {
            std::lock_guard lock(self->linkMutex);
            if (!wanted || self->linked) {
                MoviePipeline::discard(pipeline, pad);
                return;
            }
            self->linked = true;
        }
        GstElement* branch = self->options.media == Media::video
                                 ? MoviePipeline::bin("appsink name=sink caps=video/x-raw")
                                 : MoviePipeline::bin(
                                       "audioconvert ! audioresample ! "
                                       "audio/x-raw,format=F32LE,rate=44100,channels=2,layout=interleaved ! "
                                       "appsink name=sink");
        if (!branch) {
            self->watched->fail(QStringLiteral("The movie's decoding branch cannot be made."));
            MoviePipeline::discard(pipeline, pad);
            return;
        }
        GstElement* sink = gst_bin_get_by_name(GST_BIN(branch), "sink");
        // Decodes as fast as it can, as many buffers ahead of the reader as
        // it may.
        g_object_set(sink, "sync", FALSE, "max-buffers", guint(std::max(1, self->options.framesAhead)), "drop", FALSE,
                     "enable-last-sample", FALSE, nullptr);
        // Decoded frames go into pooled memory, so a reader after this
        // one decodes into the blocks this one used.
        if (self->options.media == Media::video) {
            GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
            PooledFrameAllocator::offerTo(sinkPad);
            gst_object_unref(sinkPad);
        }
        {
            std::lock_guard lock(self->linkMutex);
            self->sink = sink;
        }
        gst_bin_add(GST_BIN(pipeline), branch);
        gst_element_sync_state_with_parent(branch);
        GstPad* target = gst_element_get_static_pad(branch, "sink");
        if (gst_pad_link(pad, target) != GST_PAD_LINK_OK)
            self->watched->fail(QStringLiteral("The movie's stream cannot be decoded."));
        gst_object_unref(target);
    }

    // Parsers may rewrite durations too, so the first video parser or
    // decoder on the way notes them as the demuxer gave them.
    static void onElementAdded(GstBin*, GstBin*, GstElement* element, gpointer data) {
        GstElementFactory* factory = gst_element_get_factory(element);
        const gchar* klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
        if (!klass || !g_strrstr(klass, "Video") || (!g_strrstr(klass, "Decoder") && !g_strrstr(klass, "Parser")))
            return;
        // A frame-threaded decoder holds frames per thread: at 1080p one
        // thread needs 55 MB, two 78 MB, four 105 MB, one per core 160 MB.
        // Movies here are read while a whole clip is held in memory, and one
        // thread still decodes faster than the rest of the job needs.
        if (g_strrstr(klass, "Decoder") && g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads"))
            g_object_set(element, "max-threads", movie_reader_detail::decoderThreads, nullptr);
        GstPad* pad = gst_element_get_static_pad(element, "sink");
        if (!pad) return;
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &Impl::onCompressedSample, data, nullptr);
        gst_object_unref(pad);
    }

    static GstPadProbeReturn onCompressedSample(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (buffer && GST_BUFFER_PTS_IS_VALID(buffer) && GST_BUFFER_DURATION_IS_VALID(buffer)) {
            std::lock_guard lock(self->durationMutex);
            self->sampleDurations.emplace(GST_BUFFER_PTS(buffer), qint64(GST_BUFFER_DURATION(buffer)));
        }
        return GST_PAD_PROBE_OK;
    }

    // The compressed sample's duration for a decoded frame (and the notes of
    // earlier samples dropped), or 0 when none was noted.
    qint64 sampleDuration(GstBuffer* buffer) {
        if (!GST_BUFFER_PTS_IS_VALID(buffer)) return 0;
        std::lock_guard lock(durationMutex);
        const auto found = sampleDurations.find(GST_BUFFER_PTS(buffer));
        const qint64 duration = found != sampleDurations.end() ? found->second : 0;
        sampleDurations.erase(sampleDurations.begin(), found != sampleDurations.end() ? std::next(found)
                                                                                  : sampleDurations.lower_bound(GST_BUFFER_PTS(buffer)));
        return duration;
    }

    void failWith(const QString& description) {
        if (!ownError) ownError = Error{description, QStringLiteral("MovieReader"), 0, QString()};
        status = Status::failed;
    }

    GstElement* currentSink() {
        std::lock_guard lock(linkMutex);
        return sink;
    }

    // The next sample, or nothing at the end or on an error (status set).
    GstSample* pull() {
        if (status != Status::reading) return nullptr;
        GstElement* appsink = currentSink();
        if (!appsink) {
            status = Status::completed;
            return nullptr;
        }
        auto waited = std::chrono::steady_clock::duration::zero();
        for (;;) {
            if (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(appsink), 100 * GST_MSECOND))
                return sample;
            if (gst_app_sink_is_eos(GST_APP_SINK(appsink))) {
                status = Status::completed;
                return nullptr;
            }
            if (watched->failed()) {
                status = Status::failed;
                return nullptr;
            }
            waited += 100ms;
            if (waited >= movie_reader_detail::stallLimit) {
                failWith(QStringLiteral("The movie stopped delivering data."));
                return nullptr;
            }
        }
    }

    // Presentation time on the movie's timeline and duration of a buffer.
    std::pair<qint64, qint64> timing(GstSample* sample, GstBuffer* buffer) {
        qint64 presentation = nextPresentation;
        if (GST_BUFFER_PTS_IS_VALID(buffer)) {
            const GstSegment* segment = gst_sample_get_segment(sample);
            guint64 streamTime = GST_BUFFER_PTS(buffer);
            if (segment && segment->format == GST_FORMAT_TIME) {
                const guint64 converted = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, streamTime);
                if (GST_CLOCK_TIME_IS_VALID(converted)) streamTime = converted;
            }
            presentation = qint64(streamTime);
        }
        qint64 duration = options.media == Media::video
                              ? sampleDuration(buffer)
                              : (GST_BUFFER_DURATION_IS_VALID(buffer) ? qint64(GST_BUFFER_DURATION(buffer)) : 0);
        if (duration <= 0) duration = defaultFrameDurationNs;
        return {presentation, duration};
    }

    bool prepareConverter(const GstVideoInfo& input, QSize asked = QSize()) {
        const QSize output = !asked.isEmpty() ? asked
                                              : movie_reader_detail::deliveredSize(GST_VIDEO_INFO_WIDTH(&input),
                                                                                   GST_VIDEO_INFO_HEIGHT(&input),
                                                                                   options.maxDimension);
        if (output.width() > PixelBuffer::maximumSide || output.height() > PixelBuffer::maximumSide) return false;
        const bool stretched = !asked.isEmpty();
        if (converter && gst_video_info_is_equal(&converterInput, &input) && converterOutput == output &&
            converterStretched == stretched)
            return true;
        stashConverter();
        converterInput = input;
        converterOutput = output;
        converterStretched = stretched;
        converter = movie_reader_detail::ConverterStash::shared().take(input, output, stretched);
        if (converter) return true;
        GstVideoInfo target;
        gst_video_info_set_format(&target, GST_VIDEO_FORMAT_BGRA, guint(output.width()), guint(output.height()));
        // The converter changes pixels only, never the frame rate.
        GST_VIDEO_INFO_FPS_N(&target) = GST_VIDEO_INFO_FPS_N(&input);
        GST_VIDEO_INFO_FPS_D(&target) = GST_VIDEO_INFO_FPS_D(&input);
        GstStructure* config = gst_structure_new(
            "GstVideoConverter", GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, guint(movie_reader_detail::converterThreads()),
            GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD, GST_VIDEO_DITHER_NONE, nullptr);
        // A picture stretched to a size asked for is drawn over another
        // picture at once: linear filtering, as a painter's smooth scaling.
        if (!asked.isEmpty())
            gst_structure_set(config, GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
                              GST_VIDEO_RESAMPLER_METHOD_LINEAR, nullptr);
        converter = gst_video_converter_new(const_cast<GstVideoInfo*>(&input), &target, config);
        return converter != nullptr;
    }

    void stashConverter() {
        if (converter)
            movie_reader_detail::ConverterStash::shared().give(converter, converterInput, converterOutput,
                                                               converterStretched);
        converter = nullptr;
    }

    // The decoded frame's buffer and format; false when the sample has none.
    static bool sampleFormat(GstSample* sample, GstVideoInfo* input) {
        GstCaps* caps = gst_sample_get_caps(sample);
        return gst_sample_get_buffer(sample) && caps && gst_video_info_from_caps(input, caps);
    }

    // Converts the decoded frame into a pooled BGRA buffer.
    PixelBuffer convert(GstSample* sample, QSize asked = QSize()) {
        GstVideoInfo input;
        if (!sampleFormat(sample, &input) || !prepareConverter(input, asked)) return PixelBuffer();
        PixelBuffer result = PixelBuffer::make(converterOutput);
        if (result.isNull()) return result;
        return convertInto(sample, input, result.bits(), result.bytesPerRow()) ? result : PixelBuffer();
    }

    // Converts the decoded frame with the prepared converter into 32-bit
    // BGRA rows at `bits`, `bytesPerRow` apart, of the converter's output size.
    bool convertInto(GstSample* sample, const GstVideoInfo& input, uchar* bits, qsizetype bytesPerRow) {
        GstVideoFrame source;
        if (!gst_video_frame_map(&source, const_cast<GstVideoInfo*>(&input), gst_sample_get_buffer(sample),
                                 GST_MAP_READ))
            return false;
        const gsize bytes = gsize(bytesPerRow) * gsize(converterOutput.height());
        GstVideoInfo targetInfo;
        gst_video_info_set_format(&targetInfo, GST_VIDEO_FORMAT_BGRA, guint(converterOutput.width()),
                                  guint(converterOutput.height()));
        GST_VIDEO_INFO_FPS_N(&targetInfo) = GST_VIDEO_INFO_FPS_N(&input);
        GST_VIDEO_INFO_FPS_D(&targetInfo) = GST_VIDEO_INFO_FPS_D(&input);
        GST_VIDEO_INFO_PLANE_STRIDE(&targetInfo, 0) = gint(bytesPerRow);
        GST_VIDEO_INFO_SIZE(&targetInfo) = bytes;
        GstBuffer* wrapped = gst_buffer_new_wrapped_full(GstMemoryFlags(0), bits, bytes, 0, bytes, nullptr, nullptr);
        GstVideoFrame target;
        const bool mapped = gst_video_frame_map(&target, &targetInfo, wrapped, GST_MAP_WRITE);
        if (mapped) {
            gst_video_converter_frame(converter, &source, &target);
            gst_video_frame_unmap(&target);
        }
        gst_buffer_unref(wrapped);
        gst_video_frame_unmap(&source);
        return mapped;
    }
};

MovieReader::MovieReader(QString path, Options options) : d(std::make_unique<Impl>()) {
    d->path = std::move(path);
    d->options = options;
}

MovieReader::~MovieReader() = default;

bool MovieReader::startReading() {
    if (d->status != Status::unknown) return d->status == Status::reading;
    if (!QFile::exists(d->path)) {
        d->failWith(QStringLiteral("The file does not exist."));
        return false;
    }
    GstSupport::ensureInitialized();
    GstElement* pipeline = gst_pipeline_new("movie-reader");
    GstElement* source = movie_reader_detail::fileSource(d->path);
    GstElement* decode = MoviePipeline::make("decodebin");
    if (!source || !decode) {
        if (source) gst_object_unref(source);
        if (decode) gst_object_unref(decode);
        gst_object_unref(pipeline);
        d->failWith(QStringLiteral("GStreamer lacks the elements to read movies."));
        return false;
    }
    // Streams of the other media are exposed undecoded and dropped.
    GstCaps* raw = gst_caps_from_string(d->options.media == Media::video ? "video/x-raw" : "audio/x-raw");
    g_object_set(decode, "caps", raw, nullptr);
    gst_caps_unref(raw);
    gst_bin_add_many(GST_BIN(pipeline), source, decode, nullptr);
    gst_element_link(source, decode);
    d->watched = std::make_unique<MoviePipeline::Watched>(pipeline);
    g_signal_connect(decode, "pad-added", G_CALLBACK(&Impl::onPad), d.get());
    if (d->options.media == Media::video)
        g_signal_connect(decode, "deep-element-added", G_CALLBACK(&Impl::onElementAdded), d.get());

    if (!d->watched->changeState(GST_STATE_PAUSED, movie_reader_detail::prerollLimit) || d->watched->failed()) {
        d->status = Status::failed;
        if (!d->watched->failure()) d->failWith(QStringLiteral("The movie cannot be opened."));
        return false;
    }
    if (!d->currentSink()) {
        d->failWith(d->options.media == Media::video ? QStringLiteral("The movie has no video track.")
                                                     : QStringLiteral("The movie has no audio track."));
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    d->status = Status::reading;
    return true;
}

std::optional<MovieReader::Frame> MovieReader::nextFrame() {
    if (d->options.media != Media::video) return std::nullopt;
    for (;;) {
        GstSample* sample = d->pull();
        if (!sample) return std::nullopt;
        Frame frame;
        frame.buffer = d->convert(sample);
        const auto [presentation, duration] = d->timing(sample, gst_sample_get_buffer(sample));
        gst_sample_unref(sample);
        if (frame.buffer.isNull()) continue;   // an unreadable frame is skipped
        frame.presentationTimeNs = presentation;
        frame.durationNs = duration;
        d->nextPresentation = presentation + duration;
        return frame;
    }
}

std::optional<MovieReader::PendingFrame> MovieReader::nextPendingFrame() {
    if (d->options.media != Media::video) return std::nullopt;
    GstSample* sample = d->pull();
    if (!sample) return std::nullopt;
    PendingFrame frame;
    const auto [presentation, duration] = d->timing(sample, gst_sample_get_buffer(sample));
    frame.presentationTimeNs = presentation;
    frame.durationNs = duration;
    frame.sample = std::shared_ptr<void>(sample, [](void* held) { gst_sample_unref(static_cast<GstSample*>(held)); });
    d->nextPresentation = presentation + duration;
    return frame;
}

PixelBuffer MovieReader::picture(const PendingFrame& frame, QSize size) {
    if (!frame.sample) return PixelBuffer();
    return d->convert(static_cast<GstSample*>(frame.sample.get()), size);
}

bool MovieReader::coverWithPicture(const PendingFrame& frame, QImage& target) {
    if (!frame.sample || target.isNull()) return false;
    // Both keep B, G, R, A bytes; an opaque picture drawn over either leaves
    // its own pixels with alpha at 255, which the converter writes for a
    // picture without alpha.
    if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    auto* sample = static_cast<GstSample*>(frame.sample.get());
    GstVideoInfo input;
    if (!Impl::sampleFormat(sample, &input) || GST_VIDEO_INFO_HAS_ALPHA(&input)) return false;
    if (!d->prepareConverter(input, target.size())) return false;
    return d->convertInto(sample, input, target.bits(), target.bytesPerLine());
}

qint64 MovieReader::durationNs() const {
    if (!d->watched || d->status == Status::failed || d->status == Status::unknown) return -1;
    gint64 duration = -1;
    if (gst_element_query_duration(d->watched->pipeline(), GST_FORMAT_TIME, &duration) && duration >= 0)
        return duration;
    return -1;
}

std::optional<MovieReader::AudioBlock> MovieReader::nextAudio() {
    if (d->options.media != Media::audio) return std::nullopt;
    for (;;) {
        GstSample* sample = d->pull();
        if (!sample) return std::nullopt;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        AudioBlock block;
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            block.samples.resize(map.size / sizeof(float) / 2 * 2);
            std::memcpy(block.samples.data(), map.data, block.samples.size() * sizeof(float));
            gst_buffer_unmap(buffer, &map);
            block.presentationTimeNs = d->timing(sample, buffer).first;
            d->nextPresentation = block.presentationTimeNs +
                                  block.frameCount() * qint64(1'000'000'000) / audioSampleRate;
        }
        gst_sample_unref(sample);
        if (!block.samples.empty()) return block;
    }
}

void MovieReader::cancelReading() {
    if (d->watched) gst_element_set_state(d->watched->pipeline(), GST_STATE_NULL);
    if (d->status == Status::reading || d->status == Status::unknown) d->status = Status::cancelled;
}

MovieReader::Status MovieReader::status() const {
    return d->status;
}

std::optional<MovieReader::Error> MovieReader::error() const {
    if (d->ownError) return d->ownError;
    if (!d->watched) return std::nullopt;
    const std::optional<MoviePipeline::Failure> failure = d->watched->failure();
    if (!failure) return std::nullopt;
    return Error{failure->description, failure->domain, failure->code, failure->debug};
}
