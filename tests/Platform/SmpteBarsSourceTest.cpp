/*
 * Runs the bars source in real GStreamer pipelines and checks its pictures and its timing. For the
 * pictures, the same pipeline is run once with this element and once with videotestsrc, and the
 * collected frames are compared pixel by pixel outside the noise corner. For the timing, a live
 * pipeline is left to run at clock speed, and its timestamps, duration and reported latency are
 * checked.
 */
#include "Platform/GstSupport.h"
#include "Platform/SmpteBarsSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Frame = std::vector<std::uint32_t>;   // BGRx pixels, rows without padding

// The first `count` frames of `source` at width × height, as the demo camera
// asks for them.
std::vector<Frame> framesOf(const std::string& source, int width, int height, int count) {
    const std::string description = source + " num-buffers=" + std::to_string(count) +
                                    " ! video/x-raw,format=BGRx,width=" + std::to_string(width) +
                                    ",height=" + std::to_string(height) +
                                    ",framerate=30/1 ! appsink name=sink sync=false";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    std::vector<Frame> frames;
    // gst_parse_launch can return a pipeline and an error together, so both are released here. The
    // caller sees too few frames and stops at its size check.
    if (!pipeline || error) {
        ADD_FAILURE() << description << ": " << (error ? error->message : "no pipeline");
        g_clear_error(&error);
        if (pipeline) gst_object_unref(pipeline);
        return frames;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // The pull blocks until a frame arrives and returns null at the end of the stream, which
    // num-buffers brings about after the wanted count.
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        GstVideoInfo info;
        gst_video_info_from_caps(&info, gst_sample_get_caps(sample));
        GstVideoFrame mapped;
        if (gst_video_frame_map(&mapped, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
            Frame frame(size_t(width) * size_t(height));
            // Rows in the buffer may be padded to a longer stride, so they are copied one by one
            // into a frame without gaps.
            for (int y = 0; y < height; ++y)
                std::memcpy(frame.data() + size_t(y) * size_t(width),
                            static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0)) +
                                y * GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0),
                            size_t(width) * 4);
            frames.push_back(std::move(frame));
            gst_video_frame_unmap(&mapped);
        }
        // The caps and the buffer belong to the sample, so this one release covers them, and it
        // must come after the unmap.
        gst_sample_unref(sample);
    }
    // An element has to be back in the NULL state before its last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return frames;
}

// Blue is the lowest byte of the little-endian word. The unused fourth byte must be 0xff, so
// 0xff808080 passes and 0x00808080 does not.
bool grey(std::uint32_t pixel) {
    const std::uint32_t blue = pixel & 0xff, green = (pixel >> 8) & 0xff, red = (pixel >> 16) & 0xff;
    return blue == green && green == red && (pixel >> 24) == 0xff;
}

}  // namespace

// Pixel for pixel the frames of videotestsrc's moving "smpte" pattern, but for
// the noise of the bottom-right corner, which is fresh grey in every frame.
TEST(SmpteBarsSource, MakesVideotestsrcsSmpteFramesWithFreshNoiseInTheCorner) {
    GstSupport::ensureInitialized();
    struct Case {
        int width, height, speed;
    };
    // The speeds cover standing still, moving backwards and moving by more than the width in one
    // frame, and the sizes include odd and tiny ones.
    for (const Case& c : {Case{1280, 720, 2}, Case{320, 240, 0}, Case{161, 121, 7}, Case{64, 48, -3},
                          Case{3, 4, 1}, Case{200, 100, 250}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " speed " << c.speed);
        const std::string speed = " horizontal-speed=" + std::to_string(c.speed);
        constexpr int count = 4;
        const std::vector<Frame> ours = framesOf(SmpteBarsSource::elementName + speed, c.width, c.height, count);
        const std::vector<Frame> theirs = framesOf("videotestsrc pattern=smpte" + speed, c.width, c.height, count);
        ASSERT_EQ(ours.size(), size_t(count));
        ASSERT_EQ(theirs.size(), size_t(count));
        // At 1280x720 the noise takes the rows from 540 and the picture's columns from 960.
        const int noiseTop = 3 * c.height / 4;
        const int noiseLeft = c.width * 3 / 4;
        int noisyChanged = 0;
        for (int n = 0; n < count; ++n) {
            // The picture's column shown at column x of frame n.
            long long offset = (static_cast<long long>(c.speed) * n) % c.width;
            // The remainder keeps the sign of the speed: at -3 and width 64, frame 1 gives -3,
            // which becomes column 61.
            if (offset < 0) offset += c.width;
            int differences = 0;
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const size_t at = size_t(y) * size_t(c.width) + size_t(x);
                    // The noise scrolls with the picture. At width 1280 and speed 2, frame 1 shows
                    // it at columns 958 to 1277.
                    const bool noise = y >= noiseTop && (x + offset) % c.width >= noiseLeft;
                    if (noise) {
                        EXPECT_TRUE(grey(ours[n][at])) << "noise at " << x << "," << y << " frame " << n;
                        if (n > 0 && ours[n][at] != ours[n - 1][at]) ++noisyChanged;
                    } else if (ours[n][at] != theirs[n][at]) {
                        // Only the first three differences are printed, but all are counted for
                        // the check below.
                        if (++differences <= 3)
                            ADD_FAILURE() << "frame " << n << " at " << x << "," << y << ": " << std::hex
                                          << ours[n][at] << " against " << theirs[n][at];
                    }
                }
            }
            EXPECT_EQ(differences, 0) << "frame " << n;
        }
        // The 3x4 picture has a single noise pixel, which could by chance stay the same in every
        // frame, so tiny pictures are left out.
        if (c.width * c.height >= 64 * 48) EXPECT_GT(noisyChanged, 0) << "the noise never changed";
    }
}

// Live, the frames come at the camera's rate with times on the pipeline's
// clock, and the element says how late a frame may be.
TEST(SmpteBarsSource, LiveFramesArePacedAndTimed) {
    GstSupport::ensureInitialized();
    // Without sync=false the sink holds each frame until its time on the clock, which is what
    // makes the duration below meaningful.
    const std::string description = std::string(SmpteBarsSource::elementName) +
                                    " name=bars is-live=true horizontal-speed=2 num-buffers=6 ! "
                                    "video/x-raw,format=BGRx,width=64,height=48,framerate=30/1 ! appsink name=sink";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    ASSERT_TRUE(pipeline && !error) << (error ? error->message : "");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    const gint64 started = g_get_monotonic_time();
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    std::vector<GstClockTime> times;
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        times.push_back(GST_BUFFER_PTS(gst_sample_get_buffer(sample)));
        gst_sample_unref(sample);
    }
    const gint64 tookUs = g_get_monotonic_time() - started;

    GstQuery* latency = gst_query_new_latency();
    GstElement* bars = gst_bin_get_by_name(GST_BIN(pipeline), "bars");
    // The element is asked directly, so the answer is its own latency and not that of the whole
    // pipeline.
    ASSERT_TRUE(gst_element_query(bars, latency));
    gst_object_unref(bars);
    gboolean live = FALSE;
    GstClockTime minimum = 0;
    gst_query_parse_latency(latency, &live, &minimum, nullptr);
    gst_query_unref(latency);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);

    ASSERT_EQ(times.size(), 6u);
    for (size_t i = 1; i < times.size(); ++i) {
        ASSERT_TRUE(GST_CLOCK_TIME_IS_VALID(times[i]));
        // Timestamps are whole nanoseconds, so neighbours are 33333333 or 33333334 apart, and a
        // tolerance of 1 covers the rounding.
        EXPECT_NEAR(double(times[i] - times[i - 1]), GST_SECOND / 30.0, 1.0) << "frame " << i;
    }
    // Six frames at 30 a second take five frames' time at least.
    EXPECT_GE(tookUs, 5 * 1000000 / 30 - 2000);
    EXPECT_TRUE(live);
    EXPECT_EQ(minimum, gst_util_uint64_scale(GST_SECOND, 1, 30));
}
