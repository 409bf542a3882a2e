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
// Movies joined one after another are all brought to this frame rate.
constexpr int joinedFrameRate = 30;

struct StillExport;

// One movie read into the export: its decoded video goes through `branch`
// (framing it into the common picture); its sound is copied into the new
// file, moved later by `soundOffsetNs`, only when `keepsSound`.
struct ExportInput {
    StillExport* job = nullptr;
    QString path;
    QByteArray branch;
    bool keepsSound = false;
    qint64 soundOffsetNs = 0;
    GstElement* decoder = nullptr;   // decodebin of the video track
    GstElement* video = nullptr;     // the input's branch bin, from raw frames on
    bool videoTaken = false;         // under the job's mutex
    bool audioTaken = false;
};

struct StillExport {
    GstElement* pipeline = nullptr;
    GstElement* mux = nullptr;
    MoviePipeline::Watched* watched = nullptr;   // set before the pipeline runs
    std::mutex mutex;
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
    auto* source = static_cast<ExportInput*>(data);
    StillExport* job = source->job;
    if (!MoviePipeline::isVideo(pad)) {
        MoviePipeline::discard(job->pipeline, pad);
        return;
    }
    GstPad* input = gst_element_get_static_pad(source->video, "sink");
    const bool linked = linkPad(pad, input);
    if (input) gst_object_unref(input);
    if (!linked) {
        // The muxer would wait for the video for ever.
        MoviePipeline::discard(job->pipeline, pad);
        job->watched->fail(QStringLiteral("The decoded video cannot be turned and encoded."));
    }
}

void onParsedPad(GstElement*, GstPad* pad, gpointer data) {
    auto* source = static_cast<ExportInput*>(data);
    StillExport* job = source->job;
    const bool video = MoviePipeline::isVideo(pad);
    const bool audio = MoviePipeline::isAudio(pad) && source->keepsSound;
    bool takeVideo = false;
    bool takeAudio = false;
    {
        std::lock_guard lock(job->mutex);
        if (video && !source->videoTaken) takeVideo = source->videoTaken = true;
        else if (audio && !source->audioTaken) takeAudio = source->audioTaken = true;
    }
    bool linked = false;
    if (takeVideo) {
        GstPad* input = gst_element_get_static_pad(source->decoder, "sink");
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
            // Behind the movies joined on before this one.
            if (source->soundOffsetNs > 0) gst_pad_set_offset(queueOut, source->soundOffsetNs);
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

// Runs the export: each input's decoded frames through its branch (which
// ends in an element: a launch description cannot end in caps), the
// branches joined one after the other, then `encodeBranch` (framed frames in,
// H.264 out; its "still" identity, when there is one, gets the still drawn in).
QString runExport(QList<ExportInput>& inputs, const QImage& still, const QString& destination,
                  const QByteArray& encodeBranch) {
    GstSupport::ensureInitialized();
    const QString partial = destination + QStringLiteral(".partial");
    QFile::remove(partial);

    GstElement* pipeline = gst_pipeline_new("movie-still-overlay");
    StillExport job;
    job.pipeline = pipeline;
    QList<GstElement*> made;
    bool complete = true;
    const auto keep = [&made, &complete](GstElement* element) {
        if (element) made.append(element);
        else complete = false;
        return element;
    };
    GstElement* join = inputs.size() > 1 ? keep(MoviePipeline::make("concat")) : nullptr;
    GstElement* encode = keep(MoviePipeline::bin(encodeBranch.constData()));
    GstElement* mux = keep(MoviePipeline::make("mp4mux"));
    GstElement* output = keep(MoviePipeline::make("filesink"));
    QList<std::pair<GstElement*, GstElement*>> reads;   // filesrc, parsebin per input
    for (ExportInput& input : inputs) {
        input.job = &job;
        GstElement* file = keep(MoviePipeline::make("filesrc"));
        reads.append(std::make_pair(file, keep(MoviePipeline::make("parsebin"))));
        input.decoder = keep(MoviePipeline::make("decodebin"));
        input.video = keep(MoviePipeline::bin(input.branch.constData()));
    }
    if (!complete) {
        for (GstElement* element : made) gst_object_unref(element);
        gst_object_unref(pipeline);
        return QStringLiteral("GStreamer lacks the elements to lay a picture over movies.");
    }
    for (GstElement* element : made) gst_bin_add(GST_BIN(pipeline), element);
    job.mux = mux;
    g_object_set(output, "location", QFile::encodeName(partial).constData(), "sync", FALSE, "async", FALSE, nullptr);
    gst_element_link(mux, output);
    bool videoLinked = true;
    const auto linkPads = [&videoLinked](GstPad* from, GstPad* to) {
        videoLinked = videoLinked && from && to && gst_pad_link(from, to) == GST_PAD_LINK_OK;
        if (from) gst_object_unref(from);
        if (to) gst_object_unref(to);
    };
    linkPads(gst_element_get_static_pad(encode, "src"), gst_element_request_pad_simple(mux, "video_%u"));
    if (join) linkPads(gst_element_get_static_pad(join, "src"), gst_element_get_static_pad(encode, "sink"));
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        ExportInput& input = inputs[i];
        auto [file, parse] = reads.at(i);
        g_object_set(file, "location", QFile::encodeName(input.path).constData(), nullptr);
        gst_element_link(file, parse);
        // The join plays its inputs in the order their pads were asked for.
        linkPads(gst_element_get_static_pad(input.video, "src"),
                 join ? gst_element_request_pad_simple(join, "sink_%u") : gst_element_get_static_pad(encode, "sink"));
        g_signal_connect(parse, "pad-added", G_CALLBACK(&onParsedPad), &input);
        g_signal_connect(input.decoder, "pad-added", G_CALLBACK(&onDecodedPad), &input);
    }

    if (!still.isNull()) job.still = still.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (GstElement* stamp = gst_bin_get_by_name(GST_BIN(encode), "still")) {
        GstPad* stampOut = gst_element_get_static_pad(stamp, "src");
        gst_pad_add_probe(stampOut, GST_PAD_PROBE_TYPE_BUFFER, &onUprightFrame, &job, nullptr);
        gst_object_unref(stampOut);
        gst_object_unref(stamp);
    }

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
        for (const ExportInput& input : inputs)
            if (problem.isEmpty() && !input.videoTaken) problem = QStringLiteral("The movie has no video track.");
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
    // Decoding, turning and stamping, and encoding each on a thread of their
    // own, the conversions split over several, so no stage waits for another.
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    QList<ExportInput> inputs{{.path = source,
                               .branch = QStringLiteral("videoconvert n-threads=%1 ! videoflip video-direction=auto "
                                                        "! queue max-size-buffers=4 max-size-bytes=0 max-size-time=0 "
                                                        "! videoconvert n-threads=%1 ! video/x-raw,format=BGRx ! identity")
                                             .arg(threads)
                                             .toLatin1(),
                               .keepsSound = true}};
    const QByteArray encodeBranch =
        QStringLiteral("identity name=still ! videoconvert n-threads=%1 ! video/x-raw,format=I420 "
                       "! queue max-size-buffers=4 max-size-bytes=0 max-size-time=0 "
                       "! x264enc pass=qual quantizer=%2 speed-preset=%3 ! h264parse ! queue")
            .arg(threads)
            .arg(qualityFactor)
            .arg(MovieWriter::defaultSpeedPreset)
            .toLatin1();
    return runExport(inputs, still, destination, encodeBranch);
}

QString exportFramed(const QString& source, const QImage& still, const QString& destination, const Framing& framing) {
    using namespace movie_still_overlay_detail;
    const QSize size = framing.outputSize;
    if (size.width() < 1 || size.height() < 1 || size.width() > PixelBuffer::maximumSide ||
        size.height() > PixelBuffer::maximumSide)
        return QStringLiteral("The output size cannot be written.");
    if (!QFile::exists(source)) return QStringLiteral("The movie does not exist.");
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    const bool joined = !framing.intro.isEmpty() || !framing.outro.isEmpty();
    const QString framedFormat = still.isNull() ? QStringLiteral("I420") : QStringLiteral("BGRx");

    // Each movie is turned upright (videoflip reads the display matrix), cut
    // to the output's shape on its upright picture and scaled to the output;
    // joined movies are also brought to one frame rate, as the join needs one
    // kind of picture throughout.
    QString problem;
    const auto framedInput = [&](const QString& path, bool isRecording, qint64 soundOffsetNs) {
        const std::optional<MovieInfo> info = MovieReader::inspect(path);
        if (!info || !info->hasVideo || info->naturalSize.isEmpty()) {
            problem = QStringLiteral("The movie has no video track.");
            return ExportInput{};
        }
        const QSize upright =
            info->preferredTransform.mapRect(QRectF(QPointF(0, 0), QSizeF(info->naturalSize))).size().toSize();
        if (upright.isEmpty()) {
            problem = QStringLiteral("The movie's picture has no size.");
            return ExportInput{};
        }
        const QRect kept = PixelBufferScaler::fillCrop(upright, size);
        const QString mirror = isRecording && framing.flipHorizontally
                                   ? QStringLiteral("! videoflip video-direction=horiz ")
                                   : QString();
        const QString rate = joined ? QStringLiteral("! videorate ! video/x-raw,framerate=%1/1 ").arg(joinedFrameRate)
                                    : QString();
        // Framing on its own thread, so the encoder never waits for the
        // decoder's thread to draw.
        const QByteArray branch =
            QStringLiteral("videoconvert n-threads=%1 ! videoflip video-direction=auto %2"
                           "! videocrop left=%3 right=%4 top=%5 bottom=%6 "
                           "! videoscale n-threads=%1 ! video/x-raw,width=%7,height=%8,pixel-aspect-ratio=1/1 %9"
                           "! queue max-size-buffers=4 max-size-bytes=0 max-size-time=0 "
                           "! videoconvert n-threads=%1 ! video/x-raw,format=%10 ! identity")
                .arg(threads)
                .arg(mirror)
                .arg(kept.left())
                .arg(upright.width() - kept.right() - 1)
                .arg(kept.top())
                .arg(upright.height() - kept.bottom() - 1)
                .arg(size.width())
                .arg(size.height())
                .arg(rate)
                .arg(framedFormat)
                .toLatin1();
        return ExportInput{.path = path,
                           .branch = branch,
                           .keepsSound = isRecording,
                           .soundOffsetNs = soundOffsetNs};
    };

    QList<ExportInput> inputs;
    qint64 recordingStartNs = 0;
    if (!framing.intro.isEmpty()) {
        inputs.append(framedInput(framing.intro, false, 0));
        const std::optional<MovieInfo> intro = MovieReader::inspect(framing.intro);
        recordingStartNs = intro ? std::max<qint64>(intro->durationNs, 0) : 0;
    }
    inputs.append(framedInput(source, true, recordingStartNs));
    if (!framing.outro.isEmpty()) inputs.append(framedInput(framing.outro, false, 0));
    if (!problem.isEmpty()) return problem;

    const qint64 bitRate = std::clamp(framing.bitRate, MovieWriter::minimumBitRate, MovieWriter::maximumBitRate);
    const QString overlay = still.isNull() ? QString()
                                           : QStringLiteral("identity name=still ! videoconvert n-threads=%1 "
                                                            "! video/x-raw,format=I420 ! ")
                                                 .arg(threads);
    // Overlay and encoding on threads of their own as well.
    const QByteArray encodeBranch =
        QStringLiteral("%1queue max-size-buffers=4 max-size-bytes=0 max-size-time=0 "
                       "! x264enc bitrate=%2 vbv-buf-capacity=0 bframes=0 speed-preset=%3 "
                       "! video/x-h264,profile=high ! h264parse ! queue")
            .arg(overlay)
            .arg(bitRate / 1000)
            .arg(MovieWriter::defaultSpeedPreset)
            .toLatin1();
    return runExport(inputs, still, destination, encodeBranch);
}

}  // namespace MovieStillOverlay
