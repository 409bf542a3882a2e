#include "Platform/MovieStillOverlay.h"

#include "Platform/MovieReader.h"
#include "Platform/MovieWriter.h"
#include "Platform/MoviePipeline.h"
#include "Platform/PixelBufferScaler.h"

#include <QFile>
#include <QPainter>
#include <QThread>

#include <algorithm>

using namespace std::chrono_literals;

namespace movie_still_overlay_detail {

constexpr auto exportLimit = 600s;

struct StillExport {
    GstElement* pipeline = nullptr;
    GstElement* decoder = nullptr; // decodebin of the video track
    GstElement* video = nullptr;   // the video branch's bin, from raw frames on
    GstElement* mux = nullptr;
    MoviePipeline::Watched* watched = nullptr;   // set before the pipeline runs
    std::mutex mutex;
    bool videoTaken = false;
    bool audioTaken = false;
    QImage still;                  // premultiplied
    QImage stretched;              // the still at the frames' size (streaming thread only)
    QRect drawn;                   // the part of `stretched` that is not fully transparent
};

// The smallest rectangle holding every pixel of `image` that is not fully
// transparent; empty when there is none.
QRect opaqueBounds(const QImage& image) {
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Draws the still over one upright BGRx frame, in place.
GstPadProbeReturn onUprightFrame(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto* job = static_cast<StillExport*>(data);
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    GstVideoInfo video;
    const bool known = caps && gst_video_info_from_caps(&video, caps);
    if (caps) gst_caps_unref(caps);
    if (!known) return GST_PAD_PROBE_OK;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &video, buffer, GST_MAP_READWRITE)) return GST_PAD_PROBE_OK;
    const int width = GST_VIDEO_FRAME_WIDTH(&frame);
    const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
    if (job->stretched.size() != QSize(width, height)) {
        job->stretched = job->still.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        job->drawn = opaqueBounds(job->stretched);
    }
    if (!job->drawn.isEmpty()) {
        // Only the part of the still that shows is drawn.
        QImage target(static_cast<uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)), width, height,
                      GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
        QPainter painter(&target);
        painter.drawImage(job->drawn.topLeft(), job->stretched, job->drawn);
    }
    gst_video_frame_unmap(&frame);
    return GST_PAD_PROBE_OK;
}

bool linkPad(GstPad* pad, GstPad* target) {
    return target && gst_pad_link(pad, target) == GST_PAD_LINK_OK;
}

// The decoded video goes on into the branch that turns, stamps and encodes it.
void onDecodedPad(GstElement*, GstPad* pad, gpointer data) {
    auto* job = static_cast<StillExport*>(data);
    if (!MoviePipeline::isVideo(pad)) {
        MoviePipeline::discard(job->pipeline, pad);
        return;
    }
    GstPad* input = gst_element_get_static_pad(job->video, "sink");
    const bool linked = linkPad(pad, input);
    if (input) gst_object_unref(input);
    if (!linked) {
        // The muxer would wait for the video for ever.
        MoviePipeline::discard(job->pipeline, pad);
        job->watched->fail(QStringLiteral("The decoded video cannot be turned and encoded."));
    }
}

void onParsedPad(GstElement*, GstPad* pad, gpointer data) {
    auto* job = static_cast<StillExport*>(data);
    const bool video = MoviePipeline::isVideo(pad);
    const bool audio = MoviePipeline::isAudio(pad);
    bool takeVideo = false;
    bool takeAudio = false;
    {
        std::lock_guard lock(job->mutex);
        if (video && !job->videoTaken) takeVideo = job->videoTaken = true;
        else if (audio && !job->audioTaken) takeAudio = job->audioTaken = true;
    }
    bool linked = false;
    if (takeVideo) {
        GstPad* input = gst_element_get_static_pad(job->decoder, "sink");
        linked = linkPad(pad, input);
        if (input) gst_object_unref(input);
    } else if (takeAudio) {
        // The sound goes into the new file as it is; a queue keeps the
        // demuxer's one thread from waiting on the muxer.
        GstElement* queue = MoviePipeline::make("queue");
        GstPad* target = gst_element_request_pad_simple(job->mux, "audio_%u");
        if (queue && target) {
            g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time", guint64(0), nullptr);
            gst_bin_add(GST_BIN(job->pipeline), queue);
            gst_element_sync_state_with_parent(queue);
            GstPad* queueIn = gst_element_get_static_pad(queue, "sink");
            GstPad* queueOut = gst_element_get_static_pad(queue, "src");
            linked = linkPad(queueOut, target) && linkPad(pad, queueIn);
            gst_object_unref(queueIn);
            gst_object_unref(queueOut);
            if (!linked) gst_element_release_request_pad(job->mux, target);
        } else if (queue) {
            gst_object_unref(queue);
        }
        if (target) gst_object_unref(target);
    }
    if (!linked) MoviePipeline::discard(job->pipeline, pad);
    if (takeVideo && !linked) job->watched->fail(QStringLiteral("The video track cannot be decoded."));
}

// Runs the export with `videoBranch` (decoded frames in, H.264 out; its
// "still" identity, when there is one, gets the still drawn in).
QString runExport(const QString& source, const QImage& still, const QString& destination,
                  const QByteArray& videoBranch) {
    GstSupport::ensureInitialized();
    const QString partial = destination + QStringLiteral(".partial");
    QFile::remove(partial);

    GstElement* pipeline = gst_pipeline_new("movie-still-overlay");
    GstElement* input = MoviePipeline::make("filesrc");
    GstElement* parse = MoviePipeline::make("parsebin");
    GstElement* decoder = MoviePipeline::make("decodebin");
    GstElement* video = MoviePipeline::bin(videoBranch.constData());
    GstElement* mux = MoviePipeline::make("mp4mux");
    GstElement* output = MoviePipeline::make("filesink");
    if (!input || !parse || !decoder || !video || !mux || !output) {
        for (GstElement* element : {input, parse, decoder, video, mux, output})
            if (element) gst_object_unref(element);
        gst_object_unref(pipeline);
        return QStringLiteral("GStreamer lacks the elements to lay a picture over movies.");
    }
    g_object_set(input, "location", QFile::encodeName(source).constData(), nullptr);
    g_object_set(output, "location", QFile::encodeName(partial).constData(), "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), input, parse, decoder, video, mux, output, nullptr);
    gst_element_link(input, parse);
    gst_element_link(mux, output);
    GstPad* videoOut = gst_element_get_static_pad(video, "src");
    GstPad* muxVideo = gst_element_request_pad_simple(mux, "video_%u");
    const bool videoLinked = videoOut && muxVideo && gst_pad_link(videoOut, muxVideo) == GST_PAD_LINK_OK;
    if (videoOut) gst_object_unref(videoOut);
    if (muxVideo) gst_object_unref(muxVideo);

    StillExport job;
    job.pipeline = pipeline;
    job.decoder = decoder;
    job.video = video;
    job.mux = mux;
    if (!still.isNull()) job.still = still.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (GstElement* stamp = gst_bin_get_by_name(GST_BIN(video), "still")) {
        GstPad* stampOut = gst_element_get_static_pad(stamp, "src");
        gst_pad_add_probe(stampOut, GST_PAD_PROBE_TYPE_BUFFER, &onUprightFrame, &job, nullptr);
        gst_object_unref(stampOut);
        gst_object_unref(stamp);
    }
    g_signal_connect(parse, "pad-added", G_CALLBACK(&onParsedPad), &job);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&onDecodedPad), &job);

    QString problem;
    {
        MoviePipeline::Watched watched(pipeline);
        job.watched = &watched;
        if (!videoLinked) problem = QStringLiteral("The encoder cannot be linked to the muxer.");
        else if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            problem = QStringLiteral("The movie cannot be opened.");
        else if (!watched.waitForEnd(exportLimit))
            problem = watched.failure() ? watched.failure()->description : QStringLiteral("The export did not finish.");
        gst_element_set_state(pipeline, GST_STATE_NULL);
        std::lock_guard lock(job.mutex);
        if (problem.isEmpty() && !job.videoTaken) problem = QStringLiteral("The movie has no video track.");
    }
    if (problem.isEmpty()) {
        QFile::remove(destination);
        if (!QFile::rename(partial, destination)) problem = QStringLiteral("The new movie cannot be moved into place.");
    }
    if (!problem.isEmpty()) QFile::remove(partial);
    return problem;
}

}  // namespace movie_still_overlay_detail

namespace MovieStillOverlay {

QString exportMovie(const QString& source, const QImage& still, const QString& destination) {
    using namespace movie_still_overlay_detail;
    if (!QFile::exists(source)) return QStringLiteral("The movie does not exist.");
    if (still.isNull()) return QStringLiteral("There is no picture to lay over the movie.");
    const QByteArray videoBranch =
        QStringLiteral("videoconvert ! videoflip video-direction=auto ! videoconvert "
                       "! video/x-raw,format=BGRx ! identity name=still ! videoconvert ! video/x-raw,format=I420 "
                       "! x264enc pass=qual quantizer=%1 speed-preset=%2 ! h264parse ! queue")
            .arg(qualityFactor)
            .arg(MovieWriter::defaultSpeedPreset)
            .toLatin1();
    return runExport(source, still, destination, videoBranch);
}

QString exportFramed(const QString& source, const QImage& still, const QString& destination, const Framing& framing) {
    using namespace movie_still_overlay_detail;
    const QSize size = framing.outputSize;
    if (size.width() < 1 || size.height() < 1 || size.width() > PixelBuffer::maximumSide ||
        size.height() > PixelBuffer::maximumSide)
        return QStringLiteral("The output size cannot be written.");
    if (!QFile::exists(source)) return QStringLiteral("The movie does not exist.");
    const std::optional<MovieInfo> info = MovieReader::inspect(source);
    if (!info || !info->hasVideo || info->naturalSize.isEmpty()) return QStringLiteral("The movie has no video track.");
    // The crop is worked out on the upright picture, which videoflip gives.
    const QSize upright =
        info->preferredTransform.mapRect(QRectF(QPointF(0, 0), QSizeF(info->naturalSize))).size().toSize();
    if (upright.isEmpty()) return QStringLiteral("The movie's picture has no size.");
    const QRect kept = PixelBufferScaler::fillCrop(upright, size);
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    const qint64 bitRate = std::clamp(framing.bitRate, MovieWriter::minimumBitRate, MovieWriter::maximumBitRate);
    const QString mirror = framing.flipHorizontally ? QStringLiteral("! videoflip video-direction=horiz ") : QString();
    const QString overlay =
        still.isNull() ? QString() : QStringLiteral("! video/x-raw,format=BGRx ! identity name=still ");
    // Three stages on their own threads (framing, overlay, encoding), so the
    // encoder never waits for the decoder's thread to draw.
    const QByteArray videoBranch =
        QStringLiteral("videoconvert n-threads=%1 ! videoflip video-direction=auto %2"
                       "! videocrop left=%3 right=%4 top=%5 bottom=%6 "
                       "! videoscale n-threads=%1 ! video/x-raw,width=%7,height=%8,pixel-aspect-ratio=1/1 "
                       "! queue max-size-buffers=4 max-size-bytes=0 max-size-time=0 "
                       "! videoconvert n-threads=%1 %9"
                       "! videoconvert n-threads=%1 ! video/x-raw,format=I420 "
                       "! queue max-size-buffers=4 max-size-bytes=0 max-size-time=0 "
                       "! x264enc bitrate=%10 vbv-buf-capacity=0 bframes=0 speed-preset=%11 "
                       "! video/x-h264,profile=high ! h264parse ! queue")
            .arg(threads)
            .arg(mirror)
            .arg(kept.left())
            .arg(upright.width() - kept.right() - 1)
            .arg(kept.top())
            .arg(upright.height() - kept.bottom() - 1)
            .arg(size.width())
            .arg(size.height())
            .arg(overlay)
            .arg(bitRate / 1000)
            .arg(MovieWriter::defaultSpeedPreset)
            .toLatin1();
    return runExport(source, still, destination, videoBranch);
}

}  // namespace MovieStillOverlay
