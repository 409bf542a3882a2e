/*
 * Runs a GStreamer pipeline that is only half linked at the start, because the demuxer creates its
 * pads once it has read the movie's tracks. From then on onDemuxedPad() links or discards each
 * pad, while remux() blocks until the pipeline ends, fails or reaches the time limit. The two
 * share one Remux on remux()'s stack, whose flags record the tracks taken and are guarded by its
 * mutex.
 */
#include "Platform/MovieRemuxer.h"

#include "Platform/MoviePipeline.h"

#include <QFile>

using namespace std::chrono_literals;

namespace movie_remuxer_detail {

constexpr auto remuxLimit = 600s;

struct Remux {
    GstElement* pipeline = nullptr;
    GstElement* mux = nullptr;
    std::mutex mutex;
    bool video = false;
    bool audio = false;
};

// Queues decouple the demuxer's one thread from the muxer, which waits for
// data on every track before it writes.
bool linkThroughQueue(GstElement* pipeline, GstPad* pad, GstElement* mux, const char* muxPad) {
    GstElement* queue = MoviePipeline::make("queue");
    if (!queue) return false;
    // Zero lifts each limit. A bounded queue could fill with one track and block the demuxer's
    // thread while the muxer still waits for the other track.
    g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time", guint64(0), nullptr);
    gst_bin_add(GST_BIN(pipeline), queue);
    gst_element_sync_state_with_parent(queue);
    GstPad* input = gst_element_get_static_pad(queue, "sink");
    GstPad* output = gst_element_get_static_pad(queue, "src");
    GstPad* target = gst_element_request_pad_simple(mux, muxPad);
    const bool linked = target && gst_pad_link(pad, input) == GST_PAD_LINK_OK &&
                        gst_pad_link(output, target) == GST_PAD_LINK_OK;
    gst_object_unref(input);
    gst_object_unref(output);
    if (target) gst_object_unref(target);
    return linked;
}

void onDemuxedPad(GstElement*, GstPad* pad, gpointer data) {
    auto* remux = static_cast<Remux*>(data);
    const bool video = MoviePipeline::isVideo(pad);
    const bool audio = MoviePipeline::isAudio(pad);
    bool take = false;
    {
        // Testing and setting a flag under one lock gives each kind of track to one pad only: with
        // pads video, audio, audio, the third leaves `take` false and is discarded.
        std::lock_guard lock(remux->mutex);
        if (video && !remux->video) take = remux->video = true;
        else if (audio && !remux->audio) take = remux->audio = true;
    }
    if (!take || !linkThroughQueue(remux->pipeline, pad, remux->mux, video ? "video_%u" : "audio_%u"))
        MoviePipeline::discard(remux->pipeline, pad);
}

}  // namespace movie_remuxer_detail

namespace MovieRemuxer {

QString remux(const QString& source, const QString& destination) {
    if (!QFile::exists(source)) return QStringLiteral("The movie does not exist.");
    GstSupport::ensureInitialized();
    const QString partial = destination + QStringLiteral(".partial");
    QFile::remove(partial);

    GstElement* pipeline = gst_pipeline_new("movie-remuxer");
    GstElement* input = MoviePipeline::make("filesrc");
    GstElement* demux = MoviePipeline::make("qtdemux");
    GstElement* mux = MoviePipeline::make("qtmux");
    GstElement* output = MoviePipeline::make("filesink");
    if (!input || !demux || !mux || !output) {
        // The elements are not in the pipeline yet, so unreferencing it would not free them.
        for (GstElement* element : {input, demux, mux, output})
            if (element) gst_object_unref(element);
        gst_object_unref(pipeline);
        return QStringLiteral("GStreamer lacks the elements to copy movies.");
    }
    g_object_set(input, "location", QFile::encodeName(source).constData(), nullptr);
    // Without `sync` the samples are written as they arrive, not at playback speed.
    g_object_set(output, "location", QFile::encodeName(partial).constData(), "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), input, demux, mux, output, nullptr);
    gst_element_link(input, demux);
    gst_element_link(mux, output);

    movie_remuxer_detail::Remux remux;
    remux.pipeline = pipeline;
    remux.mux = mux;
    // Connected before the pipeline starts, or pads could appear unnoticed.
    g_signal_connect(demux, "pad-added", G_CALLBACK(&movie_remuxer_detail::onDemuxedPad), &remux);

    QString problem;
    {
        MoviePipeline::Watched watched(pipeline);
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            problem = QStringLiteral("The movie cannot be opened.");
        else if (!watched.waitForEnd(movie_remuxer_detail::remuxLimit))
            problem = watched.failure() ? watched.failure()->description : QStringLiteral("The copy did not finish.");
        // Stops the streaming threads and closes the partial file, so no callback can use `remux`
        // after it goes out of scope and the file is ready to be renamed.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        std::lock_guard lock(remux.mutex);
        // An earlier problem keeps its own text; a movie with sound alone fails here.
        if (problem.isEmpty() && !remux.video) problem = QStringLiteral("The movie has no video track.");
    }
    if (problem.isEmpty()) {
        // QFile::rename() does not overwrite, so an existing destination has to go first.
        QFile::remove(destination);
        if (!QFile::rename(partial, destination)) problem = QStringLiteral("The copy cannot be moved into place.");
    }
    if (!problem.isEmpty()) QFile::remove(partial);
    return problem;
}

}  // namespace MovieRemuxer
