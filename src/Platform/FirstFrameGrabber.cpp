#include "Platform/FirstFrameGrabber.h"

#include "Platform/MoviePipeline.h"

#include <atomic>
#include <mutex>

namespace {

struct Linking {
    std::mutex mutex;
    GstElement* pipeline = nullptr;
    GstElement* convert = nullptr;   // the first element after the decoder
    bool linked = false;
    std::atomic_bool refused = false;   // a picture too big to turn into a frame
    std::atomic_bool noVideo = false;   // every stream is known and none is video
};

// The largest frame taken: an 8K video fits; a picture declaring tens of
// thousands of pixels a side would need gigabytes once converted.
constexpr qint64 maximumFramePixels = qint64(8192) * 8192;

bool tooBig(GstPad* pad) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) return false;
    int width = 0;
    int height = 0;
    if (gst_caps_get_size(caps) > 0) {
        const GstStructure* structure = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(structure, "width", &width);
        gst_structure_get_int(structure, "height", &height);
    }
    gst_caps_unref(caps);
    return qint64(width) * height > maximumFramePixels;
}

// The first raw video stream goes to the frame branch; every other stream
// is dropped so it cannot hold the preroll.
void onDecodedPad(GstElement*, GstPad* pad, gpointer data) {
    auto* linking = static_cast<Linking*>(data);
    std::lock_guard lock(linking->mutex);
    if (!linking->linked && MoviePipeline::isVideo(pad) && tooBig(pad)) {
        // Left unlinked: the decoder stops rather than fill the frame.
        linking->refused = true;
        return;
    }
    if (!linking->linked && MoviePipeline::isVideo(pad)) {
        GstPad* target = gst_element_get_static_pad(linking->convert, "sink");
        linking->linked = gst_pad_link(pad, target) == GST_PAD_LINK_OK;
        gst_object_unref(target);
        if (linking->linked) return;
    }
    MoviePipeline::discard(linking->pipeline, pad);
}

void onNoMorePads(GstElement*, gpointer data) {
    auto* linking = static_cast<Linking*>(data);
    std::lock_guard lock(linking->mutex);
    if (!linking->linked) linking->noVideo = true;
}

QImage imageOf(GstSample* sample) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return {};
    const int width = GST_VIDEO_FRAME_WIDTH(&frame);
    const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const auto* pixels = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    // BGRx is RGB32 in memory; the copy owns its pixels once the frame is unmapped.
    QImage image = QImage(pixels, width, height, stride, QImage::Format_RGB32).copy();
    gst_video_frame_unmap(&frame);
    return image;
}

bool grabbable(const QUrl& url) {
    if (!url.isValid()) return false;
    if (url.isLocalFile()) return !url.toLocalFile().isEmpty();
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// Waits for the frame the paused pipeline holds (after a preroll or a
// flushing seek); none on a failure, the end, a refusal, a cancellation or
// the deadline.
std::optional<QImage> pulledFrame(const MoviePipeline::Watched& watched, const Linking& linking, GstElement* sink,
                                  std::chrono::steady_clock::time_point deadline,
                                  const FirstFrameGrabber::Cancel& cancel) {
    while (!watched.failed() && !watched.ended() && !linking.refused && !linking.noVideo &&
           std::chrono::steady_clock::now() < deadline) {
        if (cancel && cancel->load()) return std::nullopt;
        if (GstSample* sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), 50 * GST_MSECOND)) {
            QImage image = imageOf(sample);
            gst_sample_unref(sample);
            if (image.isNull()) return std::nullopt;
            return image;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QImage> FirstFrameGrabber::grab(const QUrl& url, std::chrono::milliseconds limit, const Cancel& cancel,
                                              const Still& still) {
    if (!grabbable(url)) return std::nullopt;
    GstSupport::ensureInitialized();
    GstElement* pipeline = gst_pipeline_new("first-frame");
    GstElement* decode = MoviePipeline::make("uridecodebin");
    GstElement* frames = MoviePipeline::bin(
        // The orientation tag turns the frame through "video-direction"; the
        // older "method" property set to automatic leaves it as stored.
        "videoconvert ! videoflip video-direction=auto ! videoconvert ! "
        "appsink name=sink caps=video/x-raw,format=BGRx sync=false max-buffers=1 drop=true");
    if (!decode || !frames) {
        if (decode) gst_object_unref(decode);
        if (frames) gst_object_unref(frames);
        gst_object_unref(pipeline);
        return std::nullopt;
    }
    const QByteArray uri = url.toEncoded();
    g_object_set(decode, "uri", uri.constData(), nullptr);
    GstSupport::trustServiceAuthority(decode);
    gst_bin_add_many(GST_BIN(pipeline), decode, frames, nullptr);
    Linking linking;
    linking.pipeline = pipeline;
    linking.convert = frames;
    g_signal_connect(decode, "pad-added", G_CALLBACK(&onDecodedPad), &linking);
    g_signal_connect(decode, "no-more-pads", G_CALLBACK(&onNoMorePads), &linking);

    MoviePipeline::Watched watched(pipeline);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(frames), "sink");
    std::optional<QImage> result;
    // Paused, the pipeline prerolls with the first frame and stops there.
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        result = pulledFrame(watched, linking, sink, deadline, cancel);
        if (result && still.at.count() > 0) {
            // An accurate flushing seek prerolls again with the frame shown
            // at that time; a video that cannot seek keeps its first frame.
            const gint64 at = gint64(still.at.count()) * GST_MSECOND;
            if (gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                                        GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), at)) {
                if (std::optional<QImage> seeked = pulledFrame(watched, linking, sink, deadline, cancel))
                    result = std::move(seeked);
                else if (cancel && cancel->load())
                    result.reset();
            }
        }
    }
    if (result && !still.maxSize.isEmpty() &&
        (result->width() > still.maxSize.width() || result->height() > still.maxSize.height()))
        result = result->scaled(still.maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    gst_object_unref(sink);
    // Watched stops the pipeline (waiting for its threads) and frees it.
    g_signal_handlers_disconnect_by_data(decode, &linking);
    return result;
}
