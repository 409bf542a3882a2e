/*
 * Runs a camera through a GStreamer pipeline whose tee feeds a capture sink, for photos, movie
 * frames and previews, and an optional one-frame branch for the video data delegate; sound has a
 * pipeline of its own. Changes to inputs and outputs mark the pipelines stale, and rebuild()
 * replaces them once no configuration is open. A recording is a further pipeline, fed from the
 * streaming threads with times counted from its first picture. GStreamer threads and callers share
 * state under Impl's mutex, which is released before state changes and before photo, error and
 * finish handlers run.
 */
#include "Platform/CameraSession.h"

#include "Core/DebugLog.h"
#include "Platform/GstSupport.h"
#include "Platform/PooledFrameAllocator.h"

#include <QFile>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr const char* notRunningError = "The camera session is not running.";

// Keeps a mapped GStreamer frame alive for as long as a QImage shares it.
struct MappedFrame {
    // Reference taken in FrameReader::read() and dropped in releaseMappedFrame(), so the pixels
    // can outlive the callback that delivered them.
    GstSample* sample = nullptr;
    GstVideoFrame frame;
};

// Qt calls this when the last QImage sharing the pixels goes away, on whichever thread that
// happens. Until then the buffer cannot go back to its pool, so images kept for long hold camera
// memory.
void releaseMappedFrame(void* info) {
    auto* mapped = static_cast<MappedFrame*>(info);
    gst_video_frame_unmap(&mapped->frame);
    gst_sample_unref(mapped->sample);
    delete mapped;
}

// Reads the frames of one app sink. The caps of a running pipeline rarely
// change, so their video info is parsed once per caps, not once per frame.
class FrameReader {
public:
    FrameReader() = default;
    // m_caps is an owned reference; a member-wise copy would release it twice.
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;
    ~FrameReader() { gst_caps_replace(&m_caps, nullptr); }

    // A frame that shares the sample's memory; a null image when the sample
    // is not a mappable 32-bit frame.
    CameraFrame read(GstSample* sample) {
        CameraFrame result;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstCaps* caps = gst_sample_get_caps(sample);
        // knows() also fills m_info, which the mapping below needs, so it has to come first.
        if (!buffer || !caps || !knows(caps)) return result;
        auto* mapped = new MappedFrame;
        if (!gst_video_frame_map(&mapped->frame, &m_info, buffer, GST_MAP_READ)) {
            delete mapped;
            return result;
        }
        // The caller drops its own reference as soon as the callback is done, while the image may
        // live on.
        mapped->sample = gst_sample_ref(sample);
        // On a little-endian machine the bytes B, G, R, x are a Format_RGB32 pixel as they stand,
        // so nothing is converted. Passing the data as const makes a write to the image detach
        // into a copy instead of changing the buffer the other branches share.
        result.image = QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
                              GST_VIDEO_FRAME_WIDTH(&mapped->frame), GST_VIDEO_FRAME_HEIGHT(&mapped->frame),
                              GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
                              &releaseMappedFrame, mapped);
        // A frame without a timestamp gets 0, the same value as a frame at the very start of the
        // pipeline.
        result.timestampNs = GST_BUFFER_PTS_IS_VALID(buffer) ? qint64(GST_BUFFER_PTS(buffer)) : 0;
        return result;
    }

private:
    // Whether `caps` describe BGRx frames, with m_info filled from them.
    bool knows(GstCaps* caps) {
        // The pointer test settles the usual case; the full comparison runs only when a sample
        // brings a different caps object. Caps that proved unusable are remembered too, so they
        // are not parsed again for each frame.
        if (caps != m_caps && !(m_caps && gst_caps_is_equal(caps, m_caps))) {
            // Holding a reference keeps the address from being reused for other caps, which the
            // pointer test relies on.
            gst_caps_replace(&m_caps, caps);
            m_usable = gst_video_info_from_caps(&m_info, caps) &&
                       GST_VIDEO_INFO_FORMAT(&m_info) == GST_VIDEO_FORMAT_BGRx;
        }
        return m_usable;
    }

    GstCaps* m_caps = nullptr;
    GstVideoInfo m_info;
    bool m_usable = false;
};

// A buffer with new timestamps that shares the original's memory.
GstBuffer* retimed(GstBuffer* buffer, GstClockTime pts) {
    // The original may be in use by other branches, so its timestamps cannot be changed in place.
    // The size of -1 takes the buffer to its end.
    GstBuffer* copy = gst_buffer_copy_region(
        buffer, GstBufferCopyFlags(GST_BUFFER_COPY_METADATA | GST_BUFFER_COPY_MEMORY), 0, gsize(-1));
    GST_BUFFER_PTS(copy) = pts;
    // The copied decode time would still be on the camera pipeline's time line.
    GST_BUFFER_DTS(copy) = GST_CLOCK_TIME_NONE;
    return copy;
}

// Makes the pipeline use the one system clock of the process. Left to itself, a pipeline may pick
// a clock offered by one of its elements, such as an audio source, and absoluteTime() values of
// two pipelines could no longer be compared.
void useSystemClock(GstElement* pipeline) {
    GstClock* clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
    gst_object_unref(clock);
}

// A clock time from a buffer time of a running pipeline, so that buffers of
// two pipelines on the system clock can be compared.
GstClockTime absoluteTime(GstElement* pipeline, GstBuffer* buffer) {
    if (!GST_BUFFER_PTS_IS_VALID(buffer)) return GST_CLOCK_TIME_NONE;
    // A camera pipeline with base time 5 s and a buffer at 2 s gives 7 s; a sound pipeline started
    // one second later, with base time 6 s, gives the same 7 s for its buffer at 1 s.
    return gst_element_get_base_time(pipeline) + GST_BUFFER_PTS(buffer);
}

// Stops a pipeline, releases it and clears the caller's pointer; null is accepted. Going to the
// null state waits for the streaming threads, so this must run neither on one of them nor with a
// mutex held that they take. Removing the sync handler deletes the data it was given, which for a
// recording is a shared pointer to the movie itself.
void teardown(GstElement*& pipeline) {
    if (!pipeline) return;
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    pipeline = nullptr;
}

}  // namespace

// One movie being written: its own pipeline fed through app sources.
struct Recording {
    QString path;
    CameraSession::RecordingFinished finished;
    // Weak, because the session owns the recording; the movie can also finish after the session is
    // gone.
    std::weak_ptr<CameraSession::Impl> session;

    std::mutex mutex;  // guards everything below
    GstElement* pipeline = nullptr;
    // The element pointers are borrowed from the pipeline and hold no references of their own.
    GstElement* videoSource = nullptr;
    GstElement* audioSource = nullptr;
    GstElement* flip = nullptr;
    bool videoCapsSet = false;
    bool audioCapsSet = false;
    // Set under the lock before the pipeline is torn down, so a push that finds it false has live
    // sources for as long as it holds the lock.
    bool ending = false;
    // Clock time of the first picture, the zero point of the movie for both picture and sound.
    GstClockTime startTime = GST_CLOCK_TIME_NONE;
    // Set by whichever comes first of end of stream, an error or the destruction of the session;
    // finishRecording() does nothing after that.
    std::atomic<bool> done = false;

    void pushVideo(GstSample* sample, GstClockTime at) {
        std::lock_guard lock(mutex);
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (ending || !buffer || !GST_CLOCK_TIME_IS_VALID(at)) return;
        if (!videoCapsSet) {
            // The app source needs its caps ahead of the first buffer, and they are known only
            // once a sample arrives.
            gst_app_src_set_caps(GST_APP_SRC(videoSource), gst_sample_get_caps(sample));
            videoCapsSet = true;
        }
        // If the first picture comes at 7.000 s, it is written at 0 and one at 7.040 s is written
        // at 0.040 s.
        if (!GST_CLOCK_TIME_IS_VALID(startTime)) startTime = at;
        // Clock times are unsigned, so an earlier frame would wrap to a huge timestamp instead of
        // a negative one.
        if (at < startTime) return;
        // The push takes over the reference to the retimed copy, so nothing is released here.
        gst_app_src_push_buffer(GST_APP_SRC(videoSource), retimed(buffer, at - startTime));
    }

    void pushAudio(GstSample* sample, GstClockTime at) {
        std::lock_guard lock(mutex);
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        // Sound starts with the first picture.
        if (ending || !audioSource || !buffer || !GST_CLOCK_TIME_IS_VALID(at)) return;
        // Only pushVideo() sets startTime, so sound arriving before a picture is dropped. The
        // second test drops sound captured before the first picture but delivered after it.
        if (!GST_CLOCK_TIME_IS_VALID(startTime) || at < startTime) return;
        if (!audioCapsSet) {
            gst_app_src_set_caps(GST_APP_SRC(audioSource), gst_sample_get_caps(sample));
            audioCapsSet = true;
        }
        gst_app_src_push_buffer(GST_APP_SRC(audioSource), retimed(buffer, at - startTime));
    }

    // Lets a movie go on without sound. The muxer waits for data on each of its inputs, so a sound
    // input that falls silent without an end of stream would hold up the pictures as well.
    // Clearing audioSource makes pushAudio() and end() pass over it from then on.
    void endAudio() {
        std::lock_guard lock(mutex);
        if (audioSource && !ending) gst_app_src_end_of_stream(GST_APP_SRC(audioSource));
        audioSource = nullptr;
    }

    // Asks for the end and returns at once. The muxer completes the file only after each of its
    // inputs has ended; the end-of-stream message on the recording's bus then leads to
    // finishRecording(). Further calls do nothing.
    void end() {
        std::lock_guard lock(mutex);
        if (ending) return;
        ending = true;
        gst_app_src_end_of_stream(GST_APP_SRC(videoSource));
        if (audioSource) gst_app_src_end_of_stream(GST_APP_SRC(audioSource));
    }

    void setMirrored(bool mirrored) {
        std::lock_guard lock(mutex);
        // The setting is given by name and converted by GStreamer, so the element's enum type is
        // not needed here. It can change while the movie is being written.
        if (flip) gst_util_set_object_arg(G_OBJECT(flip), "video-direction", mirrored ? "horiz" : "identity");
    }
};

// Callbacks hold this state through weak pointers and lock them for the length of one call. A
// strong pointer would make a cycle: the state holds the pipeline, the pipeline its sinks, and the
// sinks their callback data.
struct CameraSession::Impl : std::enable_shared_from_this<CameraSession::Impl> {
    // Configuration, touched only by the thread that configures.
    int configurationDepth = 0;
    // Set by changes to inputs and outputs and cleared by rebuild(), so a group of changes between
    // begin and commit costs one rebuild.
    bool pipelineStale = false;
    bool photoOutput = false;
    bool movieOutput = false;
    bool videoDataOutput = false;
    VideoDataOutputDelegate* videoDataDelegate = nullptr;

    mutable std::mutex mutex;  // guards what GStreamer threads read or write
    std::optional<CameraDevice> videoDevice;
    std::optional<CameraDevice> audioDevice;
    // The next captured frame serves the whole list. It is emptied by swapping, so a handler is
    // called once whether a frame, an error or a stop gets to it first.
    std::vector<PhotoHandler> pendingPhotos;
    // Stays set after stopRecording() until the file is closed, which keeps a second recording
    // from starting in the meantime.
    std::shared_ptr<Recording> recording;
    RuntimeErrorHandler errorHandler;
    // Both pointers are replaced under the lock by the side that configures, which may therefore
    // read them without it; streaming threads have to take the lock.
    GstElement* pipeline = nullptr;
    GstElement* audioPipeline = nullptr;

    // What the caller asked for. An error sets failed but leaves this true, so a rebuild() after a
    // change of configuration starts playing again.
    std::atomic<bool> running = false;
    std::atomic<bool> failed = false;
    // Cleared only by rebuild(), so stopping and starting does not try a broken sound input again.
    std::atomic<bool> audioFailed = false;
    std::atomic<bool> photoMirrored = false;
    std::atomic<bool> movieMirrored = false;

    // Apart from the main mutex because it is held while preview handlers run; a slow preview then
    // does not block callers that need the session's state.
    std::mutex previewMutex;
    std::map<int, PreviewHandler> previews;
    int nextPreviewId = 1;

    // --- pipelines ------------------------------------------------------

    void rebuild() {
        pipelineStale = false;
        // This only sends the end of stream. The recording has its own pipeline and closes its
        // file while the camera's is being replaced.
        endRecording();
        GstElement* oldVideo = nullptr;
        GstElement* oldAudio = nullptr;
        {
            // The pointers are taken out under the lock and torn down without it: teardown() waits
            // for the streaming threads, and one of them may be waiting for this mutex in
            // handleCapture().
            std::lock_guard lock(mutex);
            std::swap(oldVideo, pipeline);
            std::swap(oldAudio, audioPipeline);
        }
        teardown(oldVideo);
        teardown(oldAudio);
        // Cleared after the old pipelines have stopped, so a last error of theirs does not count
        // against the new ones.
        failed = false;
        audioFailed = false;
        if (running) play();
    }

    // Builds what is missing and sets it playing.
    void play() {
        std::optional<CameraDevice> video, audio;
        {
            std::lock_guard lock(mutex);
            video = videoDevice;
            audio = audioDevice;
        }
        if (!video) return;  // a session without a camera runs, showing nothing
        // stopRunning() keeps the pipelines, so an ordinary restart finds this one in place and
        // only sets it playing.
        if (!pipeline) {
            GstElement* built = buildVideoPipeline(*video);
            std::lock_guard lock(mutex);
            pipeline = built;
        }
        // Sound is used only in movies, so the audio device is left alone until a movie output has
        // been added.
        if (audio && movieOutput && !audioPipeline && !audioFailed) {
            GstElement* built = buildAudioPipeline(*audio);
            std::lock_guard lock(mutex);
            audioPipeline = built;
        }
        if (!pipeline) {
            reportError(QStringLiteral("The camera's source could not be made."), 0);
            return;
        }
        // A failing element may already have posted an error, which the bus handler reported with
        // its real text; this message covers a failure without one. Errors that come after an
        // asynchronous start also arrive over the bus.
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE && !failed)
            reportError(QStringLiteral("The camera could not be started."), 0);
        // Trouble with the sound does not stop the session, unlike trouble with the camera.
        if (audioPipeline && gst_element_set_state(audioPipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            audioFailure(QStringLiteral("state change failed"));
    }

    // Builds source, conversion to BGRx, tee and capture sink in a row, plus a queue and a second
    // sink when the video data output has been added. The pipeline is returned stopped, and play()
    // starts it; null means that the source or an element could not be made or linked.
    GstElement* buildVideoPipeline(const CameraDevice& device) {
        GError* error = nullptr;
        // TRUE gives the parsed bin ghost pads for its unlinked ends, so a description of several
        // elements can be linked like a single one.
        GstElement* source =
            gst_parse_bin_from_description(device.sourceDescription.toUtf8().constData(), TRUE, &error);
        if (!source) {
            DebugLog::log(QStringLiteral("DEBUG: camera source failed: ") + GstSupport::errorText(error));
            g_clear_error(&error);
            return nullptr;
        }
        // Parsing can return a bin together with an error; the bin is used then and the error
        // dropped.
        g_clear_error(&error);
        GstElement* pipeline = gst_pipeline_new("camera-session");
        useSystemClock(pipeline);
        GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
        GstElement* format = gst_element_factory_make("capsfilter", nullptr);
        GstElement* tee = gst_element_factory_make("tee", nullptr);
        GstElement* captureSink = gst_element_factory_make("appsink", "capture");
        if (!convert || !format || !tee || !captureSink) {
            // Nothing has been added to the pipeline yet, so releasing the pipeline alone would
            // leave these elements behind.
            for (GstElement* e : {source, convert, format, tee, captureSink})
                if (e) gst_object_unref(e);
            gst_object_unref(pipeline);
            return nullptr;
        }
        // Converting once ahead of the tee serves all branches, and FrameReader accepts no other
        // format.
        GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
        g_object_set(format, "caps", caps, nullptr);
        gst_caps_unref(caps);
        // Photos, movies and previews take every frame on the camera's own
        // thread, without a queue and a thread hop in between: all they do is
        // share the buffer, hand it on and return (a photo copies one frame).
        // Not asynchronous: a sink waiting for its preroll right on the tee
        // would hold the thread the other branch needs for its own preroll.
        g_object_set(captureSink, "sync", FALSE, "async", FALSE, "max-buffers", 2u, "drop", TRUE,
                     "enable-last-sample", FALSE, nullptr);
        gst_bin_add_many(GST_BIN(pipeline), source, convert, format, tee, captureSink, nullptr);
        bool linked = gst_element_link_many(source, convert, format, tee, captureSink, nullptr);
        // The camera makes its frames in pooled memory on huge pages: fewer
        // page walks for everything that writes or reads a whole frame, and a
        // restarted camera gets the blocks the last run gave back. Offered on
        // the tee's input, where the query of the element making the frames
        // passes before it is split between the branches.
        {
            GstPad* teeSink = gst_element_get_static_pad(tee, "sink");
            PooledFrameAllocator::offerTo(teeSink);
            gst_object_unref(teeSink);
        }
        GstAppSinkCallbacks captureCallbacks{};
        captureCallbacks.new_sample = &Impl::onCaptureSample;
        // The sink owns the context and deletes it through the notify function. Each sink gets a
        // reader of its own, so readers need no lock.
        gst_app_sink_set_callbacks(GST_APP_SINK(captureSink), &captureCallbacks, new SinkContext{weak_from_this(), {}},
                                   &deleteSinkContext);
        if (videoDataOutput) {
            // The video-data output keeps one frame at most: late frames are dropped.
            GstElement* dataQueue = gst_element_factory_make("queue", nullptr);
            GstElement* dataSink = gst_element_factory_make("appsink", "frames");
            // The zeros switch off the byte and time limits, leaving one buffer as the only limit.
            g_object_set(dataQueue, "max-size-buffers", 1u, "max-size-bytes", 0u, "max-size-time", guint64(0),
                         nullptr);
            // Leaking downstream discards the waiting frame in favour of the new one, so a busy
            // delegate gets the latest picture next and the tee is not held up.
            gst_util_set_object_arg(G_OBJECT(dataQueue), "leaky", "downstream");
            g_object_set(dataSink, "sync", FALSE, "max-buffers", 1u, "drop", TRUE, "enable-last-sample", FALSE,
                         nullptr);
            gst_bin_add_many(GST_BIN(pipeline), dataQueue, dataSink, nullptr);
            linked = linked && gst_element_link_many(tee, dataQueue, dataSink, nullptr);
            // Frames the delegate has no use for now stop before the queue,
            // so they cost the delivery thread no wake-up.
            GstPad* queueSink = gst_element_get_static_pad(dataQueue, "sink");
            gst_pad_add_probe(queueSink, GST_PAD_PROBE_TYPE_BUFFER, &Impl::onDataQueueBuffer,
                              new std::weak_ptr<Impl>(weak_from_this()), &deleteWeak);
            gst_object_unref(queueSink);
            GstAppSinkCallbacks dataCallbacks{};
            dataCallbacks.new_sample = &Impl::onDataSample;
            gst_app_sink_set_callbacks(GST_APP_SINK(dataSink), &dataCallbacks, new SinkContext{weak_from_this(), {}},
                                       &deleteSinkContext);
        }
        // By now the pipeline owns the elements, so releasing it frees them as well.
        if (!linked) {
            gst_object_unref(pipeline);
            return nullptr;
        }
        GstBus* bus = gst_element_get_bus(pipeline);
        // A sync handler runs on the thread that posts the message, so errors are seen without a
        // main loop.
        gst_bus_set_sync_handler(bus, &Impl::onVideoBusMessage, new std::weak_ptr<Impl>(weak_from_this()),
                                 &deleteWeak);
        gst_object_unref(bus);
        return pipeline;
    }

    // Builds the sound pipeline in a fixed format of 48 kHz mono, whatever the device delivers. On
    // failure it sets audioFailed, so play() does not try again before the next rebuild(), and the
    // session goes on without sound.
    GstElement* buildAudioPipeline(const CameraDevice& device) {
        const QString description =
            device.sourceDescription +
            QStringLiteral(" ! audioconvert ! audioresample ! audio/x-raw,format=S16LE,rate=48000,channels=1"
                           " ! appsink name=sound sync=false max-buffers=8 drop=true enable-last-sample=false");
        GError* error = nullptr;
        GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
        // A description can yield a pipeline and an error together, for example when an element is
        // missing; such a partial pipeline is given up.
        if (!pipeline || error) {
            DebugLog::log(QStringLiteral("DEBUG: audio input unavailable: ") + GstSupport::errorText(error));
            g_clear_error(&error);
            if (pipeline) gst_object_unref(pipeline);
            audioFailed = true;
            return nullptr;
        }
        useSystemClock(pipeline);
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sound");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &Impl::onAudioSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::weak_ptr<Impl>(weak_from_this()),
                                   &deleteWeak);
        gst_object_unref(sink);
        GstBus* bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(bus, &Impl::onAudioBusMessage, new std::weak_ptr<Impl>(weak_from_this()),
                                 &deleteWeak);
        gst_object_unref(bus);
        return pipeline;
    }

    static void deleteWeak(gpointer data) { delete static_cast<std::weak_ptr<Impl>*>(data); }
    // Null once the session's state is gone; otherwise the returned pointer keeps that state alive
    // until the callback ends, even if the session is destroyed meanwhile.
    static std::shared_ptr<Impl> from(gpointer data) { return static_cast<std::weak_ptr<Impl>*>(data)->lock(); }

    // What a video app sink's callbacks hold: the session and the sink's own
    // frame reader (used by its one streaming thread).
    struct SinkContext {
        std::weak_ptr<Impl> session;
        FrameReader reader;
    };
    static void deleteSinkContext(gpointer data) { delete static_cast<SinkContext*>(data); }

    // --- streaming threads ----------------------------------------------

    static GstFlowReturn onCaptureSample(GstAppSink* sink, gpointer data) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        // Null means the sink is at its end or stopping. The callbacks return OK also for samples
        // they cannot use, because an error result would stop the whole stream.
        if (!sample) return GST_FLOW_OK;
        auto* context = static_cast<SinkContext*>(data);
        if (auto self = context->session.lock()) self->handleCapture(sample, context->reader);
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    // Runs on the camera's thread for each frame. What is shared is copied out under the lock and
    // used after it, so a photo handler may ask for the next photo without blocking on itself.
    void handleCapture(GstSample* sample, FrameReader& reader) {
        const CameraFrame frame = reader.read(sample);
        std::vector<PhotoHandler> photos;
        std::shared_ptr<Recording> movie;
        GstClockTime at = GST_CLOCK_TIME_NONE;
        {
            std::lock_guard lock(mutex);
            photos.swap(pendingPhotos);
            movie = recording;
            // While rebuild() is tearing the pipeline down the pointer is already null; the time
            // then stays invalid and pushVideo() skips the frame.
            if (movie && pipeline) at = absoluteTime(pipeline, gst_sample_get_buffer(sample));
        }
        if (!photos.empty()) {
            if (frame.image.isNull()) {
                for (auto& handler : photos) handler(QImage(), QStringLiteral("The frame could not be read."));
            } else {
                // Both ways give the photo pixels of its own, so keeping it does not hold a camera
                // buffer. The arguments to mirrored() swap left and right only.
                const QImage photo = photoMirrored ? frame.image.mirrored(true, false) : frame.image.copy();
                for (auto& handler : photos) handler(photo, QString());
            }
        }
        // The movie takes the sample, not the image, so it gets the frame unmirrored; the flip
        // element of the recording does the mirroring.
        if (movie) movie->pushVideo(sample, at);
        if (frame.image.isNull()) return;
        std::lock_guard lock(previewMutex);
        for (auto& [id, handler] : previews) handler(frame);
    }

    static GstPadProbeReturn onDataQueueBuffer(GstPad*, GstPadProbeInfo*, gpointer data) {
        const std::shared_ptr<Impl> self = from(data);
        // Asked on the camera's thread for each frame, so wantsFrames() has to answer quickly.
        // Dropping affects this branch alone: the tee sees a successful push and the capture sink
        // still gets the frame.
        const bool wanted = self && self->videoDataDelegate && self->videoDataDelegate->wantsFrames();
        return wanted ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
    }

    // Runs on the thread of the data queue, so a slow delegate delays its own frames but not
    // photos, movies or previews.
    static GstFlowReturn onDataSample(GstAppSink* sink, gpointer data) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_OK;
        auto* context = static_cast<SinkContext*>(data);
        if (auto self = context->session.lock()) {
            const CameraFrame frame = context->reader.read(sample);
            if (self->videoDataDelegate && !frame.image.isNull()) self->videoDataDelegate->captureOutput(frame);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    static GstFlowReturn onAudioSample(GstAppSink* sink, gpointer data) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_OK;
        if (auto self = from(data)) {
            std::shared_ptr<Recording> movie;
            GstClockTime at = GST_CLOCK_TIME_NONE;
            {
                std::lock_guard lock(self->mutex);
                movie = self->recording;
                // The sound pipeline has its own base time, so its buffers must be converted with
                // that one and not the camera's.
                if (movie && self->audioPipeline)
                    at = absoluteTime(self->audioPipeline, gst_sample_get_buffer(sample));
            }
            if (movie) movie->pushAudio(sample, at);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    static GstBusSyncReply onVideoBusMessage(GstBus*, GstMessage* message, gpointer data) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            if (auto self = from(data)) {
                GError* error = nullptr;
                gchar* debug = nullptr;
                gst_message_parse_error(message, &error, &debug);
                DebugLog::log(QStringLiteral("DEBUG: camera pipeline error: %1 (%2)")
                                  .arg(GstSupport::errorText(error), QString::fromUtf8(debug ? debug : "")));
                // Text and code are copied out because the error is freed before reportError()
                // uses them.
                const QString text = GstSupport::errorText(error);
                const int code = error ? error->code : 0;
                g_clear_error(&error);
                g_free(debug);
                self->reportError(text, code);
            }
        }
        // Dropping the message keeps it off the bus queue, which nothing here reads, and leaves
        // its release to the handler.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    static GstBusSyncReply onAudioBusMessage(GstBus*, GstMessage* message, gpointer data) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            if (auto self = from(data)) {
                GError* error = nullptr;
                gst_message_parse_error(message, &error, nullptr);
                self->audioFailure(GstSupport::errorText(error));
                g_clear_error(&error);
            }
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    // The first error of a run stops it: pending photos fail, a recording ends.
    void reportError(const QString& description, int code) {
        // Set before the photo list is taken. capturePhoto() tests it under the same lock, so a
        // new photo either joins the list in time to be failed here or is refused there. The flag
        // is cleared again by rebuild() and stopRunning().
        if (failed.exchange(true)) return;
        std::vector<PhotoHandler> photos;
        RuntimeErrorHandler handler;
        {
            std::lock_guard lock(mutex);
            photos.swap(pendingPhotos);
            handler = errorHandler;
        }
        for (auto& photo : photos) photo(QImage(), description);
        endRecording();
        // This can be a streaming thread of the failed pipeline. A handler that called
        // stopRunning() from it would wait for its own thread, so such work belongs on another
        // one.
        if (handler) handler(description, code);
    }

    void audioFailure(const QString& description) {
        // Elements may post several errors for one fault; only the first is logged and ends the
        // movie's sound.
        if (audioFailed.exchange(true)) return;
        DebugLog::log(QStringLiteral("DEBUG: audio input failed: ") + description);
        std::shared_ptr<Recording> movie;
        {
            std::lock_guard lock(mutex);
            movie = recording;
        }
        if (movie) movie->endAudio();
    }

    void endRecording() {
        // The pointer is copied out so that end() runs without the session's mutex. The session's
        // and the movie's mutexes are nowhere held together, so no lock order between them has to
        // be kept.
        std::shared_ptr<Recording> movie;
        {
            std::lock_guard lock(mutex);
            movie = recording;
        }
        if (movie) movie->end();
    }

    void failPendingPhotos(const QString& error) {
        std::vector<PhotoHandler> photos;
        {
            std::lock_guard lock(mutex);
            photos.swap(pendingPhotos);
        }
        for (auto& photo : photos) photo(QImage(), error);
    }

    // --- recording --------------------------------------------------------

    static GstBusSyncReply onRecordingBusMessage(GstBus*, GstMessage* message, gpointer data) {
        // A copy, because teardown() on another thread deletes the pointer that was stored as
        // callback data.
        auto movie = *static_cast<std::shared_ptr<Recording>*>(data);
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        // The pipeline posts this once the file sink has received the end of stream, when the
        // muxer has written the rest of the file.
        if (type == GST_MESSAGE_EOS) {
            finishRecording(movie, QString());
        } else if (type == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_error(message, &error, &debug);
            const QString text = GstSupport::errorText(error);
            DebugLog::log(QStringLiteral("DEBUG: recording pipeline error: %1 (%2)")
                              .arg(text, QString::fromUtf8(debug ? debug : "")));
            g_clear_error(&error);
            g_free(debug);
            // The finished handler takes an empty text as success, so an error without a text
            // needs one.
            finishRecording(movie, text.isEmpty() ? QStringLiteral("The recording failed.") : text);
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    struct Finish {
        std::shared_ptr<Recording> movie;
        QString error;
    };

    // Runs once per recording; the pipeline is shut down off the streaming thread.
    static void finishRecording(const std::shared_ptr<Recording>& movie, const QString& error) {
        if (movie->done.exchange(true)) return;
        // The caller may be on a streaming thread of this very pipeline, and the change to the
        // null state would wait for that thread. GStreamer runs the function on a thread of its
        // own and then deletes the Finish.
        gst_element_call_async(
            movie->pipeline,
            [](GstElement*, gpointer data) {
                auto* finish = static_cast<Finish*>(data);
                const auto& movie = finish->movie;
                GstElement* pipeline = nullptr;
                {
                    std::lock_guard lock(movie->mutex);
                    pipeline = movie->pipeline;
                    movie->pipeline = nullptr;
                    movie->ending = true;
                }
                teardown(pipeline);  // already gone when the session closed it
                if (auto session = movie->session.lock()) {
                    std::lock_guard lock(session->mutex);
                    // Clears the entry only if it is still this movie; the destructor may have
                    // emptied it already.
                    if (session->recording == movie) session->recording.reset();
                }
                // isRecording() is already false when the handler runs, which is on GStreamer's
                // worker thread and not the caller's.
                if (movie->finished) movie->finished(finish->error);
            },
            new Finish{movie, error}, [](gpointer data) { delete static_cast<Finish*>(data); });
    }

    // Returns false only when the pipeline cannot be made, and then neither handler is called. A
    // failure after that point still returns true and is reported through finished.
    bool startRecording(const QString& path, RecordingStarted started, RecordingFinished finished) {
        const bool withAudio = audioPipeline && !audioFailed;
        // When the encoder falls behind, the app source discards its oldest waiting frames beyond
        // 60, two seconds at 30 frames per second, instead of blocking the camera's thread. The
        // timestamps come from pushVideo(), hence format=time.
        QString description = QStringLiteral(
            "appsrc name=video format=time is-live=true max-bytes=0 max-buffers=60 leaky-type=downstream"
            " ! queue ! videoflip name=flip ! videoconvert ! video/x-raw,format=I420"
            " ! x264enc speed-preset=superfast tune=zerolatency ! h264parse ! qtmux name=mux"
            " ! filesink name=file");
        // The closing "mux." links this branch to the muxer named above. Without sound the branch
        // is left out altogether, so the muxer has no input that it would wait for in vain.
        if (withAudio)
            description += QStringLiteral(
                " appsrc name=audio format=time is-live=true max-bytes=0 max-buffers=200 leaky-type=downstream"
                " ! queue ! audioconvert ! avenc_aac ! mux.");
        GError* error = nullptr;
        GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
        if (!pipeline || error) {
            DebugLog::log(QStringLiteral("DEBUG: recording pipeline unavailable: ") + GstSupport::errorText(error));
            g_clear_error(&error);
            if (pipeline) gst_object_unref(pipeline);
            return false;
        }
        auto movie = std::make_shared<Recording>();
        movie->path = path;
        movie->finished = std::move(finished);
        movie->session = weak_from_this();
        movie->pipeline = pipeline;
        GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline), "file");
        // Set as a property and not written into the description, where spaces or quotes in the
        // path would need escaping.
        g_object_set(file, "location", QFile::encodeName(path).constData(), nullptr);
        gst_object_unref(file);
        movie->videoSource = gst_bin_get_by_name(GST_BIN(pipeline), "video");
        movie->flip = gst_bin_get_by_name(GST_BIN(pipeline), "flip");
        if (withAudio) movie->audioSource = gst_bin_get_by_name(GST_BIN(pipeline), "audio");
        // The element references live as long as the pipeline holds them.
        gst_object_unref(movie->videoSource);
        gst_object_unref(movie->flip);
        if (movie->audioSource) gst_object_unref(movie->audioSource);
        // Applies the setting made before this recording; later changes reach the flip element
        // through CameraSession::setMirrored().
        movie->setMirrored(movieMirrored);
        GstBus* bus = gst_element_get_bus(pipeline);
        // The handler holds the movie strongly, so it lives until teardown() removes the handler,
        // even when the session has let go of it.
        gst_bus_set_sync_handler(bus, &Impl::onRecordingBusMessage, new std::shared_ptr<Recording>(movie),
                                 [](gpointer data) { delete static_cast<std::shared_ptr<Recording>*>(data); });
        gst_object_unref(bus);
        useSystemClock(pipeline);
        // Called before the movie is made known to the streaming threads, so it precedes the first
        // frame and also the finished handler.
        if (started) started();
        {
            // Published before the pipeline starts: an error during the start finishes the movie,
            // and finishing has to find it here to clear it.
            std::lock_guard lock(mutex);
            recording = movie;
        }
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            finishRecording(movie, QStringLiteral("The recording could not be started."));
        return true;
    }
};

CameraSession::CameraSession(QObject* parent) : QObject(parent), d(std::make_shared<Impl>()) {
    GstSupport::ensureInitialized();
}

CameraSession::~CameraSession() {
    // From here on capturePhoto() refuses new photos, so the list failed at the end of the
    // destructor is complete.
    d->running = false;
    std::shared_ptr<Recording> movie;
    GstElement* video = nullptr;
    GstElement* audio = nullptr;
    {
        std::lock_guard lock(d->mutex);
        movie = d->recording;
        d->recording.reset();
        std::swap(video, d->pipeline);
        std::swap(audio, d->audioPipeline);
        // Errors posted during the teardown no longer reach a handler whose owner may be going
        // away too.
        d->errorHandler = nullptr;
    }
    // The camera and sound pipelines stop before the movie is closed, so no streaming thread is
    // still pushing into it.
    teardown(video);
    teardown(audio);
    if (movie) {
        // A movie still being written is closed as it stands.
        movie->end();
        // An end of stream or error that arrives from now on is ignored by finishRecording().
        movie->done = true;
        GstElement* pipeline = nullptr;
        {
            std::lock_guard lock(movie->mutex);
            // Gives null if a finish under way has already taken the pipeline, and teardown() then
            // does nothing.
            std::swap(pipeline, movie->pipeline);
        }
        teardown(pipeline);
    }
    d->failPendingPhotos(QString::fromLatin1(notRunningError));
}

void CameraSession::beginConfiguration() { ++d->configurationDepth; }

void CameraSession::commitConfiguration() {
    // Pairs can be nested: after two begins the first commit goes from 2 to 1, and only the second
    // reaches 0 and rebuilds. A commit without a begin leaves the depth at 0.
    if (d->configurationDepth > 0) --d->configurationDepth;
    if (d->configurationDepth == 0 && d->pipelineStale) d->rebuild();
}

bool CameraSession::canAddInput(const CameraDevice& device) const {
    {
        std::lock_guard lock(d->mutex);
        if (device.mediaType == CameraDevice::MediaType::video ? d->videoDevice.has_value()
                                                               : d->audioDevice.has_value())
            return false;
    }
    GError* error = nullptr;
    // A trial parse shows whether the description is valid and its elements exist. The bin stays
    // in the null state, so the device is not opened.
    GstElement* probe = gst_parse_bin_from_description(device.sourceDescription.toUtf8().constData(), TRUE, &error);
    const bool ok = probe && !error;
    g_clear_error(&error);
    // The parsed bin comes with a floating reference; sinking it first turns that into an owned
    // one, which the unref then releases.
    if (probe) gst_object_unref(gst_object_ref_sink(probe));
    return ok;
}

bool CameraSession::addInput(const CameraDevice& device) {
    if (!canAddInput(device)) return false;
    {
        std::lock_guard lock(d->mutex);
        if (device.mediaType == CameraDevice::MediaType::video) d->videoDevice = device;
        else d->audioDevice = device;
    }
    // Inside an open configuration the change waits for commitConfiguration(); otherwise it takes
    // effect at once, which also ends a recording in progress.
    d->pipelineStale = true;
    if (d->configurationDepth == 0) d->rebuild();
    return true;
}

void CameraSession::removeVideoInput() {
    {
        std::lock_guard lock(d->mutex);
        // Without a camera there is nothing to change, and a needless rebuild would interrupt the
        // session.
        if (!d->videoDevice) return;
        d->videoDevice.reset();
    }
    d->pipelineStale = true;
    if (d->configurationDepth == 0) d->rebuild();
}

std::optional<CameraDevice> CameraSession::videoInput() const {
    std::lock_guard lock(d->mutex);
    return d->videoDevice;
}

std::optional<CameraDevice> CameraSession::audioInput() const {
    std::lock_guard lock(d->mutex);
    return d->audioDevice;
}

bool CameraSession::canAddOutput(Output output) const { return !containsOutput(output); }

void CameraSession::addOutput(Output output) {
    if (containsOutput(output)) return;
    switch (output) {
    case Output::photo: d->photoOutput = true; break;
    case Output::movie: d->movieOutput = true; break;
    case Output::videoData: d->videoDataOutput = true; break;
    }
    // Whether there is a data branch and a sound pipeline is decided while building, so a new
    // output may need new pipelines.
    d->pipelineStale = true;
    if (d->configurationDepth == 0) d->rebuild();
}

bool CameraSession::containsOutput(Output output) const {
    switch (output) {
    case Output::photo: return d->photoOutput;
    case Output::movie: return d->movieOutput;
    case Output::videoData: return d->videoDataOutput;
    }
    return false;
}

int CameraSession::connectionCount(Output output) const {
    if (!containsOutput(output)) return 0;
    std::lock_guard lock(d->mutex);
    // With a camera and a microphone the movie output has 2 connections and the photo output 1;
    // without the camera they have 1 and 0.
    int count = d->videoDevice ? 1 : 0;
    if (output == Output::movie && d->audioDevice) ++count;
    return count;
}

bool CameraSession::hasVideoConnection(Output output) const {
    if (!containsOutput(output)) return false;
    std::lock_guard lock(d->mutex);
    return d->videoDevice.has_value();
}

void CameraSession::setVideoDataDelegate(VideoDataOutputDelegate* delegate) {
    // The delegate is not owned. With the data output in use the rebuild stops the old delivery
    // thread, so once this returns outside a configuration the previous delegate is no longer
    // called.
    d->videoDataDelegate = delegate;
    if (d->videoDataOutput) {
        d->pipelineStale = true;
        if (d->configurationDepth == 0) d->rebuild();
    }
}

void CameraSession::startRunning() {
    // A session stopped by an error counts as not running, so starting it again gets past this
    // line and rebuilds.
    if (isRunning()) return;
    d->running = true;
    if (d->failed) {
        // Start over from a clean state after a runtime error.
        d->rebuild();
        return;
    }
    d->play();
}

void CameraSession::stopRunning() {
    d->running = false;
    d->endRecording();
    GstElement* video = nullptr;
    GstElement* audio = nullptr;
    {
        std::lock_guard lock(d->mutex);
        // Only copied, not taken: the pipelines stay for the next startRunning(), while the null
        // state makes them release their devices.
        video = d->pipeline;
        audio = d->audioPipeline;
    }
    if (video) gst_element_set_state(video, GST_STATE_NULL);
    if (audio) gst_element_set_state(audio, GST_STATE_NULL);
    // Cleared after the pipelines have stopped, so the next start reuses them unless a new error
    // comes.
    d->failed = false;
    d->failPendingPhotos(QString::fromLatin1(notRunningError));
}

bool CameraSession::isRunning() const { return d->running && !d->failed; }

void CameraSession::capturePhoto(PhotoHandler handler) {
    if (!handler) return;
    bool ok = false;
    {
        std::lock_guard lock(d->mutex);
        // isRunning() reads only atomics, so it can be called with the mutex held. Testing and
        // adding under one lock keeps a photo from slipping in after a stop has emptied the list.
        ok = isRunning() && d->photoOutput && d->pipeline;
        if (ok) d->pendingPhotos.push_back(handler);
    }
    // A refused photo is answered right here on the caller's thread; an accepted one is answered
    // later, normally on the camera's thread.
    if (!ok) handler(QImage(), QString::fromLatin1(notRunningError));
}

void CameraSession::setMirrored(Output output, bool mirrored) {
    switch (output) {
    case Output::photo: d->photoMirrored = mirrored; break;
    case Output::movie: {
        // Kept for the next recording as well as passed to the current one.
        d->movieMirrored = mirrored;
        std::shared_ptr<Recording> movie;
        {
            std::lock_guard lock(d->mutex);
            movie = d->recording;
        }
        if (movie) movie->setMirrored(mirrored);
        break;
    }
    case Output::videoData: break;  // frames always come as the camera gives them
    }
}

bool CameraSession::isMirrored(Output output) const {
    switch (output) {
    case Output::photo: return d->photoMirrored;
    case Output::movie: return d->movieMirrored;
    case Output::videoData: return false;
    }
    return false;
}

bool CameraSession::startRecording(const QString& path, RecordingStarted started, RecordingFinished finished) {
    // A recording that is still closing its file counts as recording, so the next one has to wait
    // for the finished handler.
    if (isRecording() || !hasVideoConnection(Output::movie)) return false;
    return d->startRecording(path, std::move(started), std::move(finished));
}

void CameraSession::stopRecording() { d->endRecording(); }

bool CameraSession::isRecording() const {
    std::lock_guard lock(d->mutex);
    return d->recording != nullptr;
}

void CameraSession::setRuntimeErrorHandler(RuntimeErrorHandler handler) {
    std::lock_guard lock(d->mutex);
    d->errorHandler = std::move(handler);
}

int CameraSession::addPreviewHandler(PreviewHandler handler) {
    std::lock_guard lock(d->previewMutex);
    // Ids count up from 1 and are not reused, so a stale id cannot remove another handler.
    const int id = d->nextPreviewId++;
    d->previews.emplace(id, std::move(handler));
    return id;
}

void CameraSession::removePreviewHandler(int id) {
    // Waits for a delivery under way, as handleCapture() holds this mutex while calling the
    // handlers; after the return the removed handler is not called again. For the same reason a
    // preview handler must not add or remove handlers itself: it would block on the mutex it runs
    // under.
    std::lock_guard lock(d->previewMutex);
    d->previews.erase(id);
}
