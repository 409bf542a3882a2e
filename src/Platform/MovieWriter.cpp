/*
 * Pushes frames and sound into two appsrc queues of a GStreamer pipeline that encodes and muxes
 * them into a ".partial" file. A run goes through startWriting(), any number of appends, and
 * finishWriting(), which ends the streams, waits for the muxer, patches the display matrix and
 * renames the file. The appending threads hold back while their queue is full and are woken when
 * the pipeline asks for data or the run fails. Errors come from two places, the watched pipeline
 * and the writer's own checks; status() and error() merge them, the pipeline's error first.
 */
#include "Platform/MovieWriter.h"

#include "Platform/MoviePipeline.h"
#include "Platform/MovieTrackHeader.h"

#include <QFile>
#include <QThread>

#include <atomic>
#include <cstring>

using namespace std::chrono_literals;

namespace movie_writer_detail {

// How long a full queue may stay full, and how long the muxer may take after
// the last buffer, before the run counts as stalled.
constexpr auto queueLimit = 120s;
constexpr auto finishLimit = 120s;
// Frames queued ahead of the converter; sound queued ahead of the encoder.
constexpr int queuedFrames = 3;
// One second of stereo float sound: 44100 * 2 * 4 = 352,800 bytes.
constexpr guint64 queuedSoundBytes = 44100 * 2 * sizeof(float);
// Timestamps of the video track: 1/30, 1/25, 1/18, 1/240 s… all whole.
constexpr guint videoTimescale = 90000;
constexpr guint encoderThreads = 4;
// Each frame the encoder looks ahead costs it about 9 MB at 1080 x 1920.
constexpr gint lowMemoryLookahead = 5;

// Called by GStreamer when it lets go of a frame's memory, which may happen on one of the
// pipeline's threads; it ends the hold that appendVideo() took on the pixels.
void releasePixelBuffer(gpointer data) {
    delete static_cast<PixelBuffer*>(data);
}

// A queue has drained far enough to ask for more, so a thread waiting in waitForRoom() should test
// its level again.
void onNeedData(GstAppSrc*, guint, gpointer watched) {
    static_cast<MoviePipeline::Watched*>(watched)->wake();
}

}  // namespace movie_writer_detail

struct MovieWriter::Impl {
    QString path;
    QString partialPath;
    Settings settings;
    std::unique_ptr<MoviePipeline::Watched> watched;
    GstElement* videoSource = nullptr;
    GstElement* audioSource = nullptr;
    // Atomic because the video and sound threads both read it and either may set it to failed.
    std::atomic<Status> status = Status::unknown;
    // The first error found by the writer itself, guarded by `errorMutex`; it stays empty when the
    // pipeline had already failed.
    std::optional<Error> ownError;
    std::mutex errorMutex;

    // Touched only by the thread of each stream.
    qint64 lastVideoTime = -1;
    bool videoEnded = false;
    bool audioEnded = false;
    guint64 maxVideoBytes = 0;

    // Both pointers hold references of their own, taken in buildPipeline(), which have to be given
    // back apart from the pipeline's.
    ~Impl() {
        if (videoSource) gst_object_unref(videoSource);
        if (audioSource) gst_object_unref(audioSource);
    }

    // Keeps the first cause: a later error, or one that merely follows from a pipeline failure,
    // changes the status but not the text. The wake lets a thread blocked on a full queue notice
    // the end of the run.
    void failWith(const QString& description) {
        {
            std::lock_guard lock(errorMutex);
            if (!ownError && !(watched && watched->failed()))
                ownError = Error{description, QStringLiteral("MovieWriter"), 0, QString()};
        }
        status = Status::failed;
        if (watched) watched->wake();
    }

    // A failure inside the pipeline reaches `watched` before any code here updates `status`, so
    // both are asked.
    bool running() const { return status == Status::writing && !(watched && watched->failed()); }

    // Waits until `source` holds less than `limit` bytes; false when the run
    // fails or stalls meanwhile.
    bool waitForRoom(GstElement* source, guint64 limit) {
        const bool room = watched->waitFor(
            [&] { return gst_app_src_get_current_level_bytes(GST_APP_SRC(source)) < limit; },
            std::chrono::duration_cast<std::chrono::milliseconds>(movie_writer_detail::queueLimit));
        if (room) return true;
        // Without a failure or an end of stream, the wait can only have run out of time, and that
        // is turned into a failure of the whole run.
        if (!watched->failed() && !watched->ended()) watched->fail(QStringLiteral("The movie encoder stalled."));
        status = Status::failed;
        return false;
    }

    // Gives the complete but not yet started pipeline, or null when an element is missing or a
    // link is refused. Until the elements are in the bin they must be released one by one;
    // afterwards dropping the pipeline releases them too.
    GstElement* buildPipeline() {
        const QSize size = settings.size;
        GstElement* pipeline = gst_pipeline_new("movie-writer");
        GstElement* source = MoviePipeline::make("appsrc", "video");
        GstElement* convert = MoviePipeline::make("videoconvert");
        GstElement* i420 = MoviePipeline::make("capsfilter");
        GstElement* encoder = MoviePipeline::make("x264enc");
        GstElement* profile = MoviePipeline::make("capsfilter");
        GstElement* mux = MoviePipeline::make("mp4mux");
        GstElement* sink = MoviePipeline::make("filesink");
        GstElement* elements[] = {source, convert, i420, encoder, profile, mux, sink};
        for (GstElement* element : elements) {
            if (element) continue;
            for (GstElement* other : elements)
                if (other) gst_object_unref(other);
            gst_object_unref(pipeline);
            return nullptr;
        }
        // A frame rate of 0/1 declares a variable rate, so each buffer's own timestamp counts.
        GstCaps* bgra = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", G_TYPE_INT,
                                            size.width(), "height", G_TYPE_INT, size.height(), "framerate",
                                            GST_TYPE_FRACTION, 0, 1, nullptr);
        // Three BGRA frames: at 1080 x 1920 that is 1080 * 1920 * 4 * 3 = 24,883,200 bytes.
        maxVideoBytes = guint64(size.width()) * guint64(size.height()) * 4 * movie_writer_detail::queuedFrames;
        // With "block" off a push never waits inside GStreamer; the waiting is left to
        // waitForRoom(), which can also give up on a failure or a stall. At 50 percent, data is
        // asked for once the queue is less than half full.
        g_object_set(source, "caps", bgra, "format", GST_FORMAT_TIME, "is-live", FALSE, "block", FALSE,
                     "max-bytes", maxVideoBytes, "min-percent", 50u, nullptr);
        gst_caps_unref(bgra);
        // The default single thread makes the colour conversion the slowest
        // step at 1080p.
        g_object_set(convert, "n-threads", guint(std::clamp(QThread::idealThreadCount(), 1, 8)), nullptr);
        GstCaps* planar = gst_caps_from_string("video/x-raw,format=I420");
        g_object_set(i420, "caps", planar, nullptr);
        gst_caps_unref(planar);
        // The property is an enumeration; this call looks its value up by name, so the settings
        // can hold plain text.
        gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", settings.speedPreset.toUtf8().constData());
        // Without B-frames the encoder keeps every presentation time as
        // given; with them it shifts the whole movie by its reorder delay,
        // and mp4mux writes no edit list to take that back.
        g_object_set(encoder, "bframes", 0u, nullptr);
        // x264 keeps frames per thread: at 1080 x 1920 its automatic count
        // (1.5 per core) held 440 MB here against 240 MB for four, which
        // encoded as fast on this shared machine.
        g_object_set(encoder, "threads", movie_writer_detail::encoderThreads, nullptr);
        if (settings.lowMemory)
            g_object_set(encoder, "sliced-threads", TRUE, "rc-lookahead", movie_writer_detail::lowMemoryLookahead,
                         nullptr);
        if (settings.bitRate) {
            // Clamped while still 64 bits wide, then divided, as the encoder counts in kbit/s:
            // 2,500,999 becomes 2500, and the minimum of 1000 becomes 1 rather than 0.
            const qint64 bitRate = std::clamp(*settings.bitRate, minimumBitRate, maximumBitRate);
            // Average bit rate without a VBV cap, as other encoders mean it.
            g_object_set(encoder, "bitrate", guint(bitRate / 1000), "vbv-buf-capacity", 0u, nullptr);
        }
        // The encoder takes its profile from what the next element accepts, so these caps are what
        // asks for High.
        GstCaps* h264 = gst_caps_from_string(settings.highProfile ? "video/x-h264,profile=high" : "video/x-h264");
        g_object_set(profile, "caps", h264, nullptr);
        gst_caps_unref(h264);
        // "sync" off writes as fast as the encoder delivers instead of at playing speed.
        g_object_set(sink, "location", QFile::encodeName(partialPath).constData(), "sync", FALSE, "async", FALSE,
                     nullptr);
        gst_bin_add_many(GST_BIN(pipeline), source, convert, i420, encoder, profile, mux, sink, nullptr);
        if (!gst_element_link_many(source, convert, i420, encoder, profile, nullptr) ||
            !gst_element_link(mux, sink)) {
            gst_object_unref(pipeline);
            return nullptr;
        }
        // The muxer creates a track for each pad requested from it, so its inputs are linked by
        // hand here, and the timescale is set on the pad before any data flows.
        GstPad* videoPad = gst_element_request_pad_simple(mux, "video_%u");
        g_object_set(videoPad, "trak-timescale", movie_writer_detail::videoTimescale, nullptr);
        GstPad* encoded = gst_element_get_static_pad(profile, "src");
        const bool linked = gst_pad_link(encoded, videoPad) == GST_PAD_LINK_OK;
        gst_object_unref(encoded);
        gst_object_unref(videoPad);
        if (!linked) {
            gst_object_unref(pipeline);
            return nullptr;
        }
        // An extra reference, so the appends can use the source directly.
        videoSource = GST_ELEMENT(gst_object_ref(source));

        if (settings.audio) {
            GstElement* sound = MoviePipeline::bin(
                "appsrc name=audio format=time is-live=false block=false "
                "caps=audio/x-raw,format=F32LE,rate=44100,channels=2,layout=interleaved ! "
                "audioconvert ! avenc_aac bitrate=128000 ! aacparse");
            if (!sound) {
                gst_object_unref(pipeline);
                return nullptr;
            }
            gst_bin_add(GST_BIN(pipeline), sound);
            // Returns a reference of its own, which ~Impl() releases.
            audioSource = gst_bin_get_by_name(GST_BIN(sound), "audio");
            g_object_set(audioSource, "max-bytes", movie_writer_detail::queuedSoundBytes, "min-percent", 50u,
                         nullptr);
            // The bin ghosts the parser's source pad as its own "src".
            GstPad* ghost = gst_element_get_static_pad(sound, "src");
            GstPad* audioPad = gst_element_request_pad_simple(mux, "audio_%u");
            const bool soundLinked = ghost && gst_pad_link(ghost, audioPad) == GST_PAD_LINK_OK;
            if (ghost) gst_object_unref(ghost);
            gst_object_unref(audioPad);
            if (!soundLinked) {
                gst_object_unref(pipeline);
                return nullptr;
            }
        }
        return pipeline;
    }

    void removePartial() { QFile::remove(partialPath); }
};

MovieWriter::MovieWriter(QString path, Settings settings) : d(std::make_unique<Impl>()) {
    d->path = std::move(path);
    // In the same folder as the target, so the final rename need not cross file systems.
    d->partialPath = d->path + QStringLiteral(".partial");
    d->settings = std::move(settings);
}

MovieWriter::~MovieWriter() {
    // A failed run keeps its status, but its pipeline is still stopped and its partial file
    // removed.
    if (d->status != Status::completed) cancelWriting();
}

bool MovieWriter::startWriting() {
    // A writer serves one run only: a second call while writing answers true and changes nothing,
    // and after the end of a run it answers false.
    if (d->status != Status::unknown) return d->status == Status::writing;
    const QSize size = d->settings.size;
    if (size.width() < 1 || size.height() < 1 || size.width() > PixelBuffer::maximumSide ||
        size.height() > PixelBuffer::maximumSide) {
        d->failWith(QStringLiteral("The movie size %1x%2 cannot be written.").arg(size.width()).arg(size.height()));
        return false;
    }
    // Has to come before buildPipeline(), since no element can be created until GStreamer is
    // initialized.
    GstSupport::ensureInitialized();
    QFile::remove(d->partialPath);
    GstElement* pipeline = d->buildPipeline();
    if (!pipeline) {
        d->failWith(QStringLiteral("GStreamer lacks the elements to write movies."));
        return false;
    }
    // Created before the callbacks are set, as they receive it as their data, and they in turn are
    // set before the pipeline starts asking for frames.
    d->watched = std::make_unique<MoviePipeline::Watched>(pipeline);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &movie_writer_detail::onNeedData;
    gst_app_src_set_callbacks(GST_APP_SRC(d->videoSource), &callbacks, d->watched.get(), nullptr);
    if (d->audioSource)
        gst_app_src_set_callbacks(GST_APP_SRC(d->audioSource), &callbacks, d->watched.get(), nullptr);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE || d->watched->failed()) {
        d->failWith(QStringLiteral("The movie writer cannot start."));
        d->removePartial();
        return false;
    }
    d->status = Status::writing;
    return true;
}

// Makes the same comparison as waitForRoom(). With a single thread feeding video, the queue can
// only shrink in between, so after true the next appendVideo() does not wait.
bool MovieWriter::isReadyForMoreVideo() const {
    return d->running() && !d->videoEnded &&
           gst_app_src_get_current_level_bytes(GST_APP_SRC(d->videoSource)) < d->maxVideoBytes;
}

bool MovieWriter::appendVideo(const PixelBuffer& frame, qint64 presentationTimeNs, qint64 durationNs) {
    if (!d->running() || d->videoEnded) return false;
    // A frame refused here or for its time leaves the run going, so the caller may drop it and
    // continue with the next.
    if (frame.isNull() || frame.size() != d->settings.size) return false;
    // Times must rise strictly; `lastVideoTime` starts at -1, so a first frame at 0 passes while a
    // second one at 0 is refused.
    if (presentationTimeNs < 0 || presentationTimeNs <= d->lastVideoTime) return false;
    if (!d->waitForRoom(d->videoSource, d->maxVideoBytes)) return false;
    // Keeps the pixels alive after the caller's `frame` is gone, until releasePixelBuffer() runs.
    // The memory is marked read-only, so that pipeline elements do not write into it.
    auto* held = new PixelBuffer(frame);
    GstBuffer* buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, held->bits(), gsize(held->byteCount()),
                                                    0, gsize(held->byteCount()), held,
                                                    &movie_writer_detail::releasePixelBuffer);
    GST_BUFFER_PTS(buffer) = GstClockTime(presentationTimeNs);
    GST_BUFFER_DURATION(buffer) = durationNs > 0 ? GstClockTime(durationNs) : GST_CLOCK_TIME_NONE;
    // The push takes over the buffer even when it fails, so it must not be released here.
    if (gst_app_src_push_buffer(GST_APP_SRC(d->videoSource), buffer) != GST_FLOW_OK) {
        d->failWith(QStringLiteral("The movie writer refused a frame."));
        return false;
    }
    // Moved on only after a successful push.
    d->lastVideoTime = presentationTimeNs;
    return true;
}

bool MovieWriter::appendAudio(const float* samples, qint64 frameCount, qint64 presentationTimeNs) {
    if (!d->audioSource || !d->running() || d->audioEnded || frameCount <= 0) return false;
    if (!d->waitForRoom(d->audioSource, movie_writer_detail::queuedSoundBytes)) return false;
    const gsize bytes = gsize(frameCount) * 2 * sizeof(float);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    // Unlike video frames, samples are copied, so the caller may reuse its array at once.
    gst_buffer_fill(buffer, 0, samples, bytes);
    GST_BUFFER_PTS(buffer) = GstClockTime(presentationTimeNs);
    // 441 sample frames last 10 ms. The scaling function avoids overflow in the product of count
    // and nanoseconds.
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(guint64(frameCount), GST_SECOND, 44100);
    if (gst_app_src_push_buffer(GST_APP_SRC(d->audioSource), buffer) != GST_FLOW_OK) {
        d->failWith(QStringLiteral("The movie writer refused sound."));
        return false;
    }
    return true;
}

// The muxer completes the file only after every track has ended, so each source must get its end
// of stream; repeated calls do nothing.
void MovieWriter::markVideoFinished() {
    if (d->videoEnded || !d->videoSource) return;
    d->videoEnded = true;
    gst_app_src_end_of_stream(GST_APP_SRC(d->videoSource));
}

void MovieWriter::markAudioFinished() {
    if (d->audioEnded || !d->audioSource) return;
    d->audioEnded = true;
    gst_app_src_end_of_stream(GST_APP_SRC(d->audioSource));
}

bool MovieWriter::finishWriting() {
    if (d->status == Status::completed) return true;
    // A run that was never started, has failed or was cancelled has nothing to complete, so only
    // its leftovers are cleared.
    if (d->status != Status::writing) {
        cancelWriting();
        return false;
    }
    markVideoFinished();
    markAudioFinished();
    const bool ended = d->watched->waitForEnd(
        std::chrono::duration_cast<std::chrono::milliseconds>(movie_writer_detail::finishLimit));
    // Records a timeout; a failure the pipeline has already reported is left as it stands.
    if (!ended && !d->watched->failed()) d->watched->fail(QStringLiteral("The movie writer did not finish."));
    // Stopping the pipeline closes the output file, which has to happen before its header is
    // changed and it is renamed.
    gst_element_set_state(d->watched->pipeline(), GST_STATE_NULL);
    if (!ended) {
        d->status = Status::failed;
        d->removePartial();
        return false;
    }
    // Done on the partial file, so the movie never appears under its final name with the wrong
    // orientation.
    if (!d->settings.transform.isIdentity() &&
        !MovieTrackHeader::setVideoMatrix(d->partialPath, d->settings.transform)) {
        d->failWith(QStringLiteral("The movie's display matrix cannot be written."));
        d->removePartial();
        return false;
    }
    // QFile::rename() does not overwrite, so an older movie of that name has to go first.
    QFile::remove(d->path);
    if (!QFile::rename(d->partialPath, d->path)) {
        d->failWith(QStringLiteral("The finished movie cannot be moved into place."));
        d->removePartial();
        return false;
    }
    d->status = Status::completed;
    return true;
}

// The pipeline is stopped first, so that nothing is still writing to the file when it is removed.
// A completed or failed status is kept.
void MovieWriter::cancelWriting() {
    if (d->watched) gst_element_set_state(d->watched->pipeline(), GST_STATE_NULL);
    if (d->status == Status::writing || d->status == Status::unknown) d->status = Status::cancelled;
    d->removePartial();
}

MovieWriter::Status MovieWriter::status() const {
    // Shows a pipeline failure at once, even before an append or finishWriting() has stored it in
    // `status`.
    if (d->status == Status::writing && d->watched && d->watched->failed()) return Status::failed;
    return d->status;
}

std::optional<MovieWriter::Error> MovieWriter::error() const {
    // The pipeline's failure carries GStreamer's domain, code and debug text, so it goes before
    // the writer's own error.
    if (d->watched) {
        if (const std::optional<MoviePipeline::Failure> failure = d->watched->failure())
            return Error{failure->description, failure->domain, failure->code, failure->debug};
    }
    std::lock_guard lock(d->errorMutex);
    return d->ownError;
}

QString MovieWriter::path() const {
    return d->path;
}
