#include "MovieProbe.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QFile>

#include <mutex>

namespace {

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
    ++c->probe.videoFrames;
    if (GST_BUFFER_PTS_IS_VALID(buffer)) {
        if (!GST_CLOCK_TIME_IS_VALID(c->firstVideo)) c->firstVideo = GST_BUFFER_PTS(buffer);
        GstClockTime end = GST_BUFFER_PTS(buffer) + (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
        c->endVideo = std::max(c->endVideo, end);
    }
    if (c->probe.firstFrame.isNull()) {
        GstVideoInfo info;
        GstVideoFrame frame;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
            c->probe.frameSize = QSize(GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame));
            c->probe.firstFrame = QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                                         c->probe.frameSize.width(), c->probe.frameSize.height(),
                                         GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32)
                                      .copy();
            gst_video_frame_unmap(&frame);
        }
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
    if (GST_BUFFER_DURATION_IS_VALID(buffer)) c->audio += GST_BUFFER_DURATION(buffer);
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

struct Probing {
    GstElement* pipeline;
    Collected* collected;
};

// Each decoded stream gets its own branch when it appears, so a movie without
// sound leaves no sink waiting for data.
void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
    auto* probing = static_cast<Probing*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    const gchar* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    const bool video = g_str_has_prefix(name, "video/");
    const bool audio = g_str_has_prefix(name, "audio/");
    gst_caps_unref(caps);
    if (!video && !audio) return;
    GError* error = nullptr;
    GstElement* branch = gst_parse_bin_from_description(
        video ? "videoconvert ! video/x-raw,format=BGRx ! appsink name=sink sync=false"
              : "audioconvert ! appsink name=sink sync=false",
        TRUE, &error);
    g_clear_error(&error);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(branch), "sink");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = video ? &onVideo : &onAudio;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, probing->collected, nullptr);
    gst_object_unref(sink);
    gst_bin_add(GST_BIN(probing->pipeline), branch);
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
    g_signal_connect(decode, "pad-added", G_CALLBACK(onPadAdded), &probing);

    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = nullptr;
    for (;;) {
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
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);

    std::lock_guard lock(collected.mutex);
    result.videoFrames = collected.probe.videoFrames;
    result.frameSize = collected.probe.frameSize;
    result.firstFrame = collected.probe.firstFrame;
    if (GST_CLOCK_TIME_IS_VALID(collected.firstVideo))
        result.videoSeconds = double(collected.endVideo - collected.firstVideo) / GST_SECOND;
    result.audioSeconds = double(collected.audio) / GST_SECOND;
    return result;
}
