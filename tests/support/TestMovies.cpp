#include "TestMovies.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Runs a launched pipeline to its end; the failure text, or empty.
QString runToEnd(GstElement* pipeline, GstElement* source, const TestMovies::Clip* clip) {
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    if (source && clip) {
        const GstClockTime frameDuration = GST_SECOND / guint64(clip->framesPerSecond);
        for (int i = 0; i < clip->frames; ++i) {
            const QImage frame = TestMovies::indexPicture(clip->size, i);
            GstBuffer* buffer = gst_buffer_new_allocate(nullptr, gsize(frame.sizeInBytes()), nullptr);
            gst_buffer_fill(buffer, 0, frame.constBits(), gsize(frame.sizeInBytes()));
            GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(guint64(i), GST_SECOND, guint64(clip->framesPerSecond));
            GST_BUFFER_DURATION(buffer) = frameDuration;
            gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
        }
        gst_app_src_end_of_stream(GST_APP_SRC(source));
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    QString problem;
    if (!message) {
        problem = QStringLiteral("timed out");
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        problem = QString::fromUtf8(error ? error->message : "error");
        g_clear_error(&error);
    }
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    return problem;
}

}  // namespace

namespace TestMovies {

QImage indexPicture(QSize size, int index) {
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(QColor(40, 40, 40));
    QPainter painter(&frame);
    const int slot = index % indexSlots;
    painter.fillRect(QRectF(0, size.height() * slot / double(indexSlots), size.width(),
                            size.height() / double(indexSlots)),
                     Qt::white);
    painter.fillRect(0, 0, size.width() / 4, size.height() / 4, Qt::red);
    return frame;
}

int frameIndex(const QImage& picture) {
    if (picture.isNull()) return -1;
    // The brightest band along the middle column, when it stands out.
    int best = -1;
    int brightest = 0;
    int runnerUp = 0;
    for (int slot = 0; slot < indexSlots; ++slot) {
        const int y = int((slot + 0.5) * picture.height() / indexSlots);
        const int level = qGray(picture.pixel(picture.width() / 2, y));
        if (level > brightest) {
            runnerUp = brightest;
            brightest = level;
            best = slot;
        } else {
            runnerUp = std::max(runnerUp, level);
        }
    }
    return brightest > 150 && runnerUp < 110 ? best : -1;
}

int redCorner(const QImage& picture) {
    if (picture.isNull()) return -1;
    const int w = picture.width(), h = picture.height();
    const QPoint corners[] = {{w / 8, h / 8}, {w - 1 - w / 8, h / 8}, {w - 1 - w / 8, h - 1 - h / 8},
                              {w / 8, h - 1 - h / 8}};
    for (int i = 0; i < 4; ++i) {
        const QRgb pixel = picture.pixel(corners[i]);
        if (qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100) return i;
    }
    return -1;
}

bool make(const QString& path, const Clip& clip) {
    gst_init(nullptr, nullptr);
    QFile::remove(path);
    QString description = QStringLiteral(
        "appsrc name=src format=time caps=video/x-raw,format=BGRx,width=%1,height=%2,framerate=%3/1 ! "
        "videoconvert ! video/x-raw,format=I420 ! x264enc speed-preset=ultrafast bframes=0 key-int-max=30 ! "
        "%4 name=mux %5 ! filesink location=\"%6\"")
                              .arg(clip.size.width())
                              .arg(clip.size.height())
                              .arg(clip.framesPerSecond)
                              .arg(clip.quickTime ? QStringLiteral("qtmux") : QStringLiteral("mp4mux"))
                              // The muxer's own scratch file goes beside the clip: GLib keeps the first
                              // temporary folder it saw, which a test may have removed since.
                              .arg(clip.headersFirst ? QStringLiteral("faststart=true faststart-file=\"%1.scratch\"").arg(path)
                                                     : QString())
                              .arg(path);
    if (clip.audioFrames > 0)
        description += QStringLiteral(
                           " audiotestsrc num-buffers=%1 samplesperbuffer=1024 freq=440 ! "
                           "audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_aac ! mux.")
                           .arg(clip.audioFrames);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline) {
        ADD_FAILURE() << "clip pipeline: " << (error ? error->message : "?");
        g_clear_error(&error);
        return false;
    }
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    const QString problem = runToEnd(pipeline, source, &clip);
    gst_object_unref(source);
    gst_object_unref(pipeline);
    if (!problem.isEmpty()) ADD_FAILURE() << "making " << path.toStdString() << ": " << problem.toStdString();
    return problem.isEmpty();
}

bool makeSound(const QString& path, double seconds, const QString& format) {
    gst_init(nullptr, nullptr);
    QFile::remove(path);
    QString description;
    if (format == QLatin1String("wav")) {
        description = QStringLiteral(
                          "audiotestsrc num-buffers=1 samplesperbuffer=%1 freq=440 ! "
                          "audio/x-raw,format=S16LE,rate=48000,channels=2 ! wavenc ! filesink location=\"%2\"")
                          .arg(qRound(seconds * 48000))
                          .arg(path);
    } else {
        description = QStringLiteral(
                          "audiotestsrc num-buffers=%1 samplesperbuffer=1024 freq=440 ! "
                          "audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_aac ! mp4mux ! "
                          "filesink location=\"%2\"")
                          .arg(qRound(seconds * 44100 / 1024))
                          .arg(path);
    }
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline) {
        ADD_FAILURE() << "sound pipeline: " << (error ? error->message : "?");
        g_clear_error(&error);
        return false;
    }
    const QString problem = runToEnd(pipeline, nullptr, nullptr);
    gst_object_unref(pipeline);
    if (!problem.isEmpty()) ADD_FAILURE() << "making " << path.toStdString() << ": " << problem.toStdString();
    return problem.isEmpty();
}

}  // namespace TestMovies
