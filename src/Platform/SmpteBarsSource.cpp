#include "Platform/SmpteBarsSource.h"

#include <gst/base/gstpushsrc.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace smpte_bars_source_detail {

// BGRx pixels as 32-bit words on a little-endian machine: 0xxxRRGGBB.
constexpr std::uint32_t white = 0xffffffff, yellow = 0xffffff00, cyan = 0xff00ffff, green = 0xff00ff00,
                        magenta = 0xffff00ff, red = 0xffff0000, blue = 0xff0000ff, black = 0xff000000,
                        minusI = 0xff000080, plusQ = 0xff0080ff, superBlack = 0xff000000, darkGrey = 0xff131313;

// The rows of the bars at one frame size, painted once, and the per-frame
// work: each row of the frame is one of them, turned left by the frame's
// offset. The lowest band's right quarter is noise, fresh in every row of
// every frame.
class BarsPainter {
public:
    void resize(int width, int height) {
        m_width = width;
        m_height = height;
        const std::uint32_t top[7] = {white, yellow, cyan, green, magenta, red, blue};
        m_colourBars.assign(size_t(width), black);
        for (int i = 0; i < 7; ++i) fill(m_colourBars, i * width / 7, (i + 1) * width / 7, top[i]);
        m_inverseBars.assign(size_t(width), black);
        for (int i = 0; i < 7; ++i) fill(m_inverseBars, i * width / 7, (i + 1) * width / 7, (i & 1) ? black : top[6 - i]);
        // Painted over the row above it, as the bars are drawn: at widths
        // where the pieces leave a column out, it keeps the colour above.
        m_lowerBand = m_inverseBars;
        const std::uint32_t left[3] = {minusI, white, plusQ};
        for (int i = 0; i < 3; ++i) fill(m_lowerBand, i * width / 6, (i + 1) * width / 6, left[i]);
        const std::uint32_t pluge[3] = {superBlack, black, darkGrey};
        for (int i = 0; i < 3; ++i)
            fill(m_lowerBand, width / 2 + i * width / 12, width / 2 + (i + 1) * width / 12, pluge[i]);
        m_noiseStart = width * 3 / 4;
        m_noisyRow.assign(size_t(width), black);
    }

    void paint(guint8* frame, gint stride, gint64 frameNumber, int horizontalSpeed) {
        if (m_width <= 0) return;
        // Frame n shows the bars moved left by n × speed pixels.
        gint64 offset = (gint64(horizontalSpeed) % m_width) * (frameNumber % m_width) % m_width;
        if (offset < 0) offset += m_width;
        const int firstBand = 2 * m_height / 3;
        const int lowerBand = 3 * m_height / 4;
        for (int y = 0; y < m_height; ++y) {
            const std::uint32_t* row = m_colourBars.data();
            if (y >= lowerBand) {
                std::memcpy(m_noisyRow.data(), m_lowerBand.data(), size_t(m_width) * 4);
                addNoise();
                row = m_noisyRow.data();
            } else if (y >= firstBand) {
                row = m_inverseBars.data();
            }
            auto* target = reinterpret_cast<std::uint32_t*>(frame + gsize(y) * gsize(stride));
            streamPixels(target, row + offset, int(m_width - offset));
            streamPixels(target + (m_width - offset), row, int(offset));
        }
#if defined(__SSE2__)
        _mm_sfence();
#endif
    }

private:
    // Writes past the caches: the frame is read next on another core, and
    // stores that first fetch each line of it cost twice the memory traffic.
    static void streamPixels(std::uint32_t* target, const std::uint32_t* pixels, int count) {
#if defined(__SSE2__)
        while (count > 0 && (reinterpret_cast<std::uintptr_t>(target) & 15)) {
            *target++ = *pixels++;
            --count;
        }
        for (; count >= 4; count -= 4, target += 4, pixels += 4)
            _mm_stream_si128(reinterpret_cast<__m128i*>(target),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)));
#endif
        std::memcpy(target, pixels, size_t(count) * 4);
    }

    static void fill(std::vector<std::uint32_t>& row, int from, int to, std::uint32_t colour) {
        std::fill(row.begin() + from, row.begin() + to, colour);
    }

    // Grey levels from a xorshift generator, eight pixels a step.
    void addNoise() {
        std::uint32_t* pixel = m_noisyRow.data() + m_noiseStart;
        std::uint32_t* const end = m_noisyRow.data() + m_width;
        while (pixel < end) {
            m_random ^= m_random << 13;
            m_random ^= m_random >> 7;
            m_random ^= m_random << 17;
            std::uint64_t levels = m_random;
            for (int i = 0; i < 8 && pixel < end; ++i, levels >>= 8)
                *pixel++ = black | std::uint32_t(levels & 0xff) * 0x010101u;
        }
    }

    int m_width = 0;
    int m_height = 0;
    int m_noiseStart = 0;
    std::vector<std::uint32_t> m_colourBars;
    std::vector<std::uint32_t> m_inverseBars;
    std::vector<std::uint32_t> m_lowerBand;
    std::vector<std::uint32_t> m_noisyRow;
    std::uint64_t m_random = 0x9e3779b97f4a7c15ull;
};

struct SmpteBarsElement {
    GstPushSrc parent;
    gint horizontalSpeed;   // read and written with g_atomic_int_*
    GstVideoInfo info;      // the negotiated frames; streaming thread only
    gint64 frameNumber;     // of the next frame, from 0 at start
    BarsPainter* painter;
};

struct SmpteBarsElementClass {
    GstPushSrcClass parent_class;
};

enum Property { propertyNone, propertyIsLive, propertyHorizontalSpeed };

SmpteBarsElement* self(gpointer object) { return reinterpret_cast<SmpteBarsElement*>(object); }

GstStaticPadTemplate sourceTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS,
                            GST_STATIC_CAPS("video/x-raw, format = (string) BGRx, width = (int) [ 1, 32767 ], "
                                            "height = (int) [ 1, 32767 ], framerate = (fraction) [ 1/1, 1000/1 ]"));

GstClockTime frameStart(const GstVideoInfo& info, gint64 frameNumber) {
    return gst_util_uint64_scale(guint64(frameNumber), guint64(info.fps_d) * GST_SECOND, guint64(info.fps_n));
}

}  // namespace smpte_bars_source_detail

using namespace smpte_bars_source_detail;

G_DEFINE_TYPE(SmpteBarsElement, smpte_bars_element, GST_TYPE_PUSH_SRC)

static void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
    switch (id) {
    case propertyIsLive: gst_base_src_set_live(GST_BASE_SRC(object), g_value_get_boolean(value)); break;
    case propertyHorizontalSpeed: g_atomic_int_set(&self(object)->horizontalSpeed, g_value_get_int(value)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

static void getProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
    switch (id) {
    case propertyIsLive: g_value_set_boolean(value, gst_base_src_is_live(GST_BASE_SRC(object))); break;
    case propertyHorizontalSpeed: g_value_set_int(value, g_atomic_int_get(&self(object)->horizontalSpeed)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

static void finalize(GObject* object) {
    delete self(object)->painter;
    self(object)->painter = nullptr;
    G_OBJECT_CLASS(smpte_bars_element_parent_class)->finalize(object);
}

// Caps left open downstream become 320 × 240 at 30 frames a second.
static GstCaps* fixate(GstBaseSrc* base, GstCaps* caps) {
    caps = gst_caps_make_writable(caps);
    GstStructure* structure = gst_caps_get_structure(caps, 0);
    gst_structure_fixate_field_nearest_int(structure, "width", 320);
    gst_structure_fixate_field_nearest_int(structure, "height", 240);
    gst_structure_fixate_field_nearest_fraction(structure, "framerate", 30, 1);
    return GST_BASE_SRC_CLASS(smpte_bars_element_parent_class)->fixate(base, caps);
}

static gboolean setCaps(GstBaseSrc* base, GstCaps* caps) {
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, caps) || info.fps_n <= 0 || info.fps_d <= 0) return FALSE;
    SmpteBarsElement* source = self(base);
    source->info = info;
    source->painter->resize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
    return TRUE;
}

// Frames go into the allocator downstream offers, from a video buffer pool
// of whole frames.
static gboolean decideAllocation(GstBaseSrc* base, GstQuery* query) {
    const GstVideoInfo& info = self(base)->info;
    GstCaps* caps = nullptr;
    gst_query_parse_allocation(query, &caps, nullptr);
    GstBufferPool* pool = nullptr;
    guint size = guint(info.size), minimum = 0, maximum = 0;
    const bool offered = gst_query_get_n_allocation_pools(query) > 0;
    if (offered) {
        gst_query_parse_nth_allocation_pool(query, 0, &pool, &size, &minimum, &maximum);
        size = MAX(size, guint(info.size));
    }
    if (!pool) pool = gst_video_buffer_pool_new();
    GstStructure* config = gst_buffer_pool_get_config(pool);
    gst_buffer_pool_config_set_params(config, caps, size, minimum, maximum);
    if (gst_query_find_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr))
        gst_buffer_pool_config_add_option(config, GST_BUFFER_POOL_OPTION_VIDEO_META);
    gst_buffer_pool_set_config(pool, config);
    if (offered) gst_query_set_nth_allocation_pool(query, 0, pool, size, minimum, maximum);
    else gst_query_add_allocation_pool(query, pool, size, minimum, maximum);
    gst_object_unref(pool);
    return GST_BASE_SRC_CLASS(smpte_bars_element_parent_class)->decide_allocation(base, query);
}

static gboolean start(GstBaseSrc* base) {
    SmpteBarsElement* source = self(base);
    source->frameNumber = 0;
    gst_video_info_init(&source->info);
    return TRUE;
}

// A live source waits for each frame's time on the clock.
static void getTimes(GstBaseSrc* base, GstBuffer* buffer, GstClockTime* start, GstClockTime* end) {
    if (!gst_base_src_is_live(base)) {
        *start = GST_CLOCK_TIME_NONE;
        *end = GST_CLOCK_TIME_NONE;
        return;
    }
    *start = GST_BUFFER_PTS(buffer);
    if (GST_BUFFER_PTS_IS_VALID(buffer) && GST_BUFFER_DURATION_IS_VALID(buffer))
        *end = GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer);
}

// Live, a frame is late by one frame's time at most.
static gboolean query(GstBaseSrc* base, GstQuery* query) {
    const GstVideoInfo& info = self(base)->info;
    if (GST_QUERY_TYPE(query) == GST_QUERY_LATENCY && info.fps_n > 0) {
        const GstClockTime latency = frameStart(info, 1);
        gst_query_set_latency(query, gst_base_src_is_live(base), latency, GST_CLOCK_TIME_NONE);
        return TRUE;
    }
    return GST_BASE_SRC_CLASS(smpte_bars_element_parent_class)->query(base, query);
}

static GstFlowReturn fillFrame(GstPushSrc* push, GstBuffer* buffer) {
    SmpteBarsElement* source = self(push);
    if (GST_VIDEO_INFO_FORMAT(&source->info) == GST_VIDEO_FORMAT_UNKNOWN) return GST_FLOW_NOT_NEGOTIATED;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &source->info, buffer, GST_MAP_WRITE)) return GST_FLOW_ERROR;
    source->painter->paint(static_cast<guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                           GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), source->frameNumber,
                           g_atomic_int_get(&source->horizontalSpeed));
    gst_video_frame_unmap(&frame);
    const GstClockTime begins = frameStart(source->info, source->frameNumber);
    const GstClockTime ends = frameStart(source->info, source->frameNumber + 1);
    GST_BUFFER_PTS(buffer) = begins;
    GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
    GST_BUFFER_DURATION(buffer) = ends - begins;
    GST_BUFFER_OFFSET(buffer) = guint64(source->frameNumber);
    GST_BUFFER_OFFSET_END(buffer) = guint64(source->frameNumber + 1);
    ++source->frameNumber;
    return GST_FLOW_OK;
}

static void smpte_bars_element_class_init(SmpteBarsElementClass* klass) {
    GObjectClass* objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = &setProperty;
    objectClass->get_property = &getProperty;
    objectClass->finalize = &finalize;
    g_object_class_install_property(
        objectClass, propertyIsLive,
        g_param_spec_boolean("is-live", "Is live", "Whether frames are paced by the clock", FALSE,
                             GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    g_object_class_install_property(
        objectClass, propertyHorizontalSpeed,
        g_param_spec_int("horizontal-speed", "Horizontal speed", "Pixels the bars move left each frame", G_MININT,
                         G_MAXINT, 0, GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(elementClass, "SMPTE colour bars", "Source/Video",
                                          "Moving SMPTE colour bars for the demo camera", "Vorquillane");
    gst_element_class_add_static_pad_template(elementClass, &sourceTemplate);
    GstBaseSrcClass* baseClass = GST_BASE_SRC_CLASS(klass);
    baseClass->fixate = &fixate;
    baseClass->set_caps = &setCaps;
    baseClass->decide_allocation = &decideAllocation;
    baseClass->start = &start;
    baseClass->get_times = &getTimes;
    baseClass->query = &query;
    GST_PUSH_SRC_CLASS(klass)->fill = &fillFrame;
}

static void smpte_bars_element_init(SmpteBarsElement* source) {
    source->painter = new BarsPainter;
    gst_video_info_init(&source->info);
    gst_base_src_set_format(GST_BASE_SRC(source), GST_FORMAT_TIME);
}

namespace SmpteBarsSource {

void registerElement() {
    gst_element_register(nullptr, elementName, GST_RANK_NONE, smpte_bars_element_get_type());
}

}  // namespace SmpteBarsSource
