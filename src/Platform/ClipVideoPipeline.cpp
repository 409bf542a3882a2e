#include "Platform/ClipVideoPipeline.h"

#include "Platform/GstSupport.h"

#include <QMutexLocker>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// playbin's flags: video, sound, volume applied in software, and no video
// converters of playbin's own (the sink bin below scales and converts).
constexpr guint playVideo = 0x1;
constexpr guint playAudio = 0x2;
constexpr guint playSoftVolume = 0x10;
constexpr guint playNativeVideo = 0x40;

// Finished pictures held ahead of the sink: whichever bound comes first.
constexpr int aheadPictures = 8;
constexpr quint64 aheadTimeNs = 250'000'000;
constexpr int aheadBytes = 24 * 1024 * 1024;

GstElement* makeElement(const char* factory) { return gst_element_factory_make(factory, nullptr); }

// Unmaps a picture once the last QImage sharing it is gone.
void releaseFrame(void* data) {
    auto* frame = static_cast<GstVideoFrame*>(data);
    gst_video_frame_unmap(frame);
    delete frame;
}

GstPadProbeReturn onCapsEvent(GstPad*, GstPadProbeInfo* info, gpointer data);

// libav's video decoders share a movie between their threads a frame each by
// default, and handing each frame's state from thread to thread costs half as
// much CPU again as the decoding itself (a 1080p H.264 clip: 1.2 CPU seconds
// per 240 frames, against 0.8 on one thread). Up to 1080p the decoder shares
// each frame's slices instead, which costs nothing extra (one thread for a
// movie in one slice keeps well ahead of the screen); a larger movie keeps
// the frame threads it needs to keep up.
constexpr qint64 slicedDecodingPixels = 1920 * 1088;

GstPadProbeReturn onDecoderCaps(GstPad*, GstPadProbeInfo* info, gpointer decoder) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    const GstStructure* format = caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    int width = 0, height = 0;
    if (format && gst_structure_get_int(format, "width", &width) && gst_structure_get_int(format, "height", &height) &&
        width > 0 && height > 0)
        gst_util_set_object_arg(G_OBJECT(decoder), "thread-type",
                                qint64(width) * height <= slicedDecodingPixels ? "slice" : "auto");
    return GST_PAD_PROBE_OK;
}

// playbin's element-setup: each libav video decoder chooses its threads from
// the stream's size, read before the decoder opens.
void onElementSetup(GstElement*, GstElement* element, gpointer) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory || !g_str_has_prefix(GST_OBJECT_NAME(factory), "avdec_") ||
        !g_object_class_find_property(G_OBJECT_GET_CLASS(element), "thread-type"))
        return;
    GstPad* sink = gst_element_get_static_pad(element, "sink");
    if (!sink) return;
    gst_pad_add_probe(sink, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, onDecoderCaps, element, nullptr);
    gst_object_unref(sink);
}

}  // namespace

ClipVideoPipeline::ClipVideoPipeline(QObject* parent) : QObject(parent) {}

ClipVideoPipeline::~ClipVideoPipeline() {
    if (!m_playbin) return;
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_playbin);
}

QSize ClipVideoPipeline::coveringSize(QSize source, QSize cover) {
    if (source.isEmpty()) return {};
    if (cover.isEmpty()) return source;
    const double scale = std::min(1.0, std::max(double(cover.width()) / source.width(),
                                                double(cover.height()) / source.height()));
    return QSize(std::max(1, int(std::lround(source.width() * scale))),
                 std::max(1, int(std::lround(source.height() * scale))));
}

void ClipVideoPipeline::start(const QUrl& url, bool loop, bool withSound) {
    if (m_playbin || url.isEmpty()) return;
    GstSupport::ensureInitialized();
    m_loop = loop;
    GstElement* playbin = makeElement("playbin");
    GstElement* bin = gst_bin_new(nullptr);
    GstElement* scale = makeElement("videoscale");
    GstElement* convert = makeElement("videoconvert");
    GstElement* filter = makeElement("capsfilter");
    GstElement* ahead = makeElement("queue");
    GstElement* sink = makeElement("appsink");
    if (!playbin || !bin || !scale || !convert || !filter || !ahead || !sink) {
        for (GstElement* element : {playbin, bin, scale, convert, filter, ahead, sink})
            if (element) gst_object_unref(element);
        m_failed = true;
        Q_EMIT failedChanged();
        return;
    }
    GstCaps* caps = gst_caps_from_string(m_seeThrough ? "video/x-raw,format=BGRA,pixel-aspect-ratio=1/1"
                                                      : "video/x-raw,format=BGRx,pixel-aspect-ratio=1/1");
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // The covering size keeps the movie's proportions only to the nearest
    // pixel: the picture is stretched that last fraction, never given
    // borders (opaque black ones, which showed as a dark line along an edge
    // of a see-through overlay).
    g_object_set(scale, "add-borders", FALSE, nullptr);
    // Only the latest picture matters; the sink keeps none of its own.
    g_object_set(sink, "sync", TRUE, "max-buffers", 1, "drop", TRUE, "enable-last-sample", FALSE, "emit-signals",
                 FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appSink, gpointer self) {
        static_cast<ClipVideoPipeline*>(self)->takeSample(GST_ELEMENT(appSink));
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);

    // A few finished pictures wait ahead of the sink, so decoding runs that
    // far ahead of the screen. playbin asks for the next round only once the
    // decoder has given its last picture: without pictures in hand, the
    // screen would wait at every seam for the next round's source to open
    // and its first picture to decode.
    g_object_set(ahead, "max-size-buffers", guint(aheadPictures), "max-size-time", guint64(aheadTimeNs),
                 "max-size-bytes", guint(aheadBytes), nullptr);
    gst_bin_add_many(GST_BIN(bin), scale, convert, filter, ahead, sink, nullptr);
    gst_element_link_many(scale, convert, filter, ahead, sink, nullptr);
    GstPad* scaleSink = gst_element_get_static_pad(scale, "sink");
    gst_pad_add_probe(scaleSink, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, onCapsEvent, this, nullptr);
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", scaleSink));
    gst_object_unref(scaleSink);

    m_address = url.toString(QUrl::FullyEncoded).toUtf8();
    g_object_set(playbin, "uri", m_address.constData(), "video-sink", bin, "flags",
                 playVideo | playNativeVideo | playSoftVolume | (withSound ? playAudio : 0u), nullptr);
    GstSupport::trustServiceAuthority(playbin);
    g_signal_connect(playbin, "element-setup", G_CALLBACK(onElementSetup), nullptr);
    m_playbin = playbin;
    m_filter = filter;

    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer self) {
            static_cast<ClipVideoPipeline*>(self)->handleMessage(message);
            // A dropped message is the handler's to release: each one holds
            // its source element, so a kept one keeps the whole pipeline.
            gst_message_unref(message);
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);
    // A looping movie first stops at its first picture, so the segment seek
    // that makes it loop comes before anything plays.
    if (gst_element_set_state(playbin, loop ? GST_STATE_PAUSED : GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE &&
        !m_failed) {
        m_failed = true;
        Q_EMIT failedChanged();
    }
}

void ClipVideoPipeline::loopFromTheStart(bool first) {
    // A segment seek ends each round with a segment-done message instead of
    // the end of the stream; seeking again without flushing then queues the
    // next round behind the pictures and sound of this one, with no gap.
    const GstSeekFlags flags = GstSeekFlags(GST_SEEK_FLAG_SEGMENT | GST_SEEK_FLAG_KEY_UNIT |
                                            (first ? GST_SEEK_FLAG_FLUSH : GST_SEEK_FLAG_NONE));
    gst_element_seek(m_playbin, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, 0, GST_SEEK_TYPE_NONE,
                     GST_CLOCK_TIME_NONE);
    // A source that cannot seek plays on and ends; its end then seeks back
    // with a flush (below).
    if (first && gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE && !m_failed) {
        m_failed = true;
        Q_EMIT failedChanged();
    }
}

void ClipVideoPipeline::handleMessage(GstMessage* message) {
    // Any thread: the end, errors and a looping movie's rounds matter,
    // handled on the GUI thread.
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_ASYNC_DONE || type == GST_MESSAGE_SEGMENT_DONE) {
        if (!m_loop || GST_MESSAGE_SRC(message) != GST_OBJECT(m_playbin)) return;
        const bool first = type == GST_MESSAGE_ASYNC_DONE;
        if (first && m_loopStarted.exchange(true)) return;   // later prerolls come from seeks
        QMetaObject::invokeMethod(
            this,
            [this, first] {
                if (!m_failed) loopFromTheStart(first);
            },
            Qt::QueuedConnection);
        return;
    }
    if (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR) return;
    QMetaObject::invokeMethod(
        this,
        [this, type] {
            if (type == GST_MESSAGE_ERROR) {
                if (m_failed) return;
                m_failed = true;
                gst_element_set_state(m_playbin, GST_STATE_NULL);
                Q_EMIT failedChanged();
                return;
            }
            if (m_failed || m_ended) return;
            if (m_loop) {
                gst_element_seek_simple(m_playbin, GST_FORMAT_TIME,
                                        GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
                return;
            }
            m_ended = true;
            Q_EMIT endOfMedia();
        },
        Qt::QueuedConnection);
}

namespace {
GstPadProbeReturn onCapsEvent(GstPad*, GstPadProbeInfo* info, gpointer data) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    GstVideoInfo video;
    if (caps && gst_video_info_from_caps(&video, caps) && video.width > 0 && video.height > 0) {
        const int parN = std::max(1, video.par_n);
        const int parD = std::max(1, video.par_d);
        const int displayWidth = std::max(1, int(std::lround(double(video.width) * parN / parD)));
        static_cast<ClipVideoPipeline*>(data)->sourceFormatKnownFromStream(QSize(displayWidth, video.height));
    }
    return GST_PAD_PROBE_OK;
}
}  // namespace

void ClipVideoPipeline::sourceFormatKnownFromStream(QSize displaySize) {
    QMutexLocker lock(&m_mutex);
    m_source = displaySize;
    applyCoverSizeLocked();
}

void ClipVideoPipeline::setCoverSize(QSize pixels) {
    QMutexLocker lock(&m_mutex);
    if (pixels == m_cover) return;
    m_cover = pixels;
    applyCoverSizeLocked();
}

void ClipVideoPipeline::applyCoverSizeLocked() {
    const QSize size = coveringSize(m_source, m_cover);
    if (!m_filter || size.isEmpty() || size == m_applied) return;
    m_applied = size;
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, m_seeThrough ? "BGRA" : "BGRx",
                                        "width", G_TYPE_INT,
                                        size.width(), "height", G_TYPE_INT, size.height(), "pixel-aspect-ratio",
                                        GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(m_filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

void ClipVideoPipeline::takeSample(GstElement* sink) {
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (!sample) return;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    auto* mapped = new GstVideoFrame;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) ||
        !gst_video_frame_map(mapped, &info, buffer, GST_MAP_READ)) {
        delete mapped;
        gst_sample_unref(sample);
        return;
    }
    gst_sample_unref(sample);   // the mapped frame holds the buffer
    QImage image;
    if (m_seeThrough) {
        image = premultipliedCopy(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(mapped, 0)),
                                  GST_VIDEO_FRAME_WIDTH(mapped), GST_VIDEO_FRAME_HEIGHT(mapped),
                                  GST_VIDEO_FRAME_PLANE_STRIDE(mapped, 0));
        releaseFrame(mapped);
        if (image.isNull()) return;
    } else {
        image = QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(mapped, 0)),
                       GST_VIDEO_FRAME_WIDTH(mapped), GST_VIDEO_FRAME_HEIGHT(mapped),
                       GST_VIDEO_FRAME_PLANE_STRIDE(mapped, 0), QImage::Format_RGB32, releaseFrame, mapped);
    }
    bool notify = false;
    {
        QMutexLocker lock(&m_mutex);
        m_frame = image;
        notify = !m_notifyPending;
        m_notifyPending = true;
    }
    ++m_framesDelivered;
    if (notify)
        QMetaObject::invokeMethod(
            this,
            [this] {
                {
                    QMutexLocker lock(&m_mutex);
                    m_notifyPending = false;
                }
                Q_EMIT frameChanged();
            },
            Qt::QueuedConnection);
}

QImage ClipVideoPipeline::premultipliedCopy(const uchar* bits, int width, int height, int stride) {
    // A picture no one else holds any more (the view has drawn a newer one)
    // is written over; only when all are still held is another made.
    QImage* target = nullptr;
    for (QImage& candidate : m_seeThroughFrames) {
        if (candidate.width() == width && candidate.height() == height && candidate.isDetached()) {
            target = &candidate;
            break;
        }
    }
    if (!target) {
        QImage* oldest = &m_seeThroughFrames[0];
        for (QImage& candidate : m_seeThroughFrames)
            if (candidate.isNull() || candidate.size() != QSize(width, height)) oldest = &candidate;
        *oldest = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        if (oldest->isNull()) return {};
        target = oldest;
    }
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const quint32*>(bits + qsizetype(y) * stride);
        auto* out = reinterpret_cast<quint32*>(target->scanLine(y));
        for (int x = 0; x < width; ++x) {
            // BGRA in memory is 0xAARRGGBB in a little-endian word.
            const quint32 pixel = in[x];
            const quint32 alpha = pixel >> 24;
            if (alpha == 255) {
                out[x] = pixel;
            } else if (alpha == 0) {
                out[x] = 0;
            } else {
                // Two channels at a time, each multiplied by alpha / 255.
                quint32 rb = (pixel & 0x00ff00ffu) * alpha;
                rb = ((rb + ((rb >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
                quint32 g = ((pixel >> 8) & 0xffu) * alpha;
                g = ((g + (g >> 8) + 0x80u) >> 8) & 0xffu;
                out[x] = (alpha << 24) | rb | (g << 8);
            }
        }
    }
    return *target;
}

QImage ClipVideoPipeline::frame() const {
    QMutexLocker lock(&m_mutex);
    return m_frame;
}
