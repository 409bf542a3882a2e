/*
 * Paints RGB test pictures and compresses them to JPEG through TurboJPEG, and has GStreamer encode
 * short movies. Viewfinder frames and stills take the same path: paint() fills the shared
 * m_pixels, then encode() compresses whatever that buffer holds, so the two must run in that order
 * and with the same size. Movies touch neither the buffer nor the compressor; a detached thread
 * makes them in a temporary folder and posts the bytes back. They need gst_init() to have run
 * first, as main() does.
 */
#include "SimulatorMedia.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include <gst/gst.h>
#include <turbojpeg.h>

#include <algorithm>
#include <thread>

namespace {

// Which of the seven segments (a to g) light up for each digit.
constexpr unsigned char sevenSegmentMasks[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void fillRect(std::vector<unsigned char>& pixels, QSize size, int x, int y, int w, int h, unsigned char value) {
    // Clamping both edges cuts off what lies outside the picture: x = -5 with w = 20 fills columns
    // 0 to 14.
    const int x0 = std::clamp(x, 0, size.width()), x1 = std::clamp(x + w, 0, size.width());
    const int y0 = std::clamp(y, 0, size.height()), y1 = std::clamp(y + h, 0, size.height());
    for (int row = y0; row < y1; ++row) {
        unsigned char* line = pixels.data() + (size_t(row) * size.width() + x0) * 3;
        std::fill(line, line + size_t(x1 - x0) * 3, value);
    }
}

// One digit of segment thickness `t` in a box of `w` × `2w` at (x, y).
void drawDigit(std::vector<unsigned char>& pixels, QSize size, int x, int y, int w, int digit) {
    const int t = std::max(2, w / 6), h = 2 * w;
    const unsigned char mask = sevenSegmentMasks[digit % 10];
    const struct { int x, y, w, h; } segments[7] = {
        {x, y, w, t},                     // a
        {x + w - t, y, t, h / 2},         // b
        {x + w - t, y + h / 2, t, h / 2}, // c
        {x, y + h - t, w, t},             // d
        {x, y + h / 2, t, h / 2},         // e
        {x, y, t, h / 2},                 // f
        {x, y + h / 2 - t / 2, w, t},     // g
    };
    // Bit s of the mask switches segments[s], so the rows above must stay in the order a to g.
    for (int s = 0; s < 7; ++s)
        if (mask & (1 << s)) fillRect(pixels, size, segments[s].x, segments[s].y, segments[s].w, segments[s].h, 255);
}

}  // namespace

// tjInitCompress() returns null on failure; encode() then gives empty bytes.
SimulatorMedia::SimulatorMedia() : m_encoder(tjInitCompress()) {}

SimulatorMedia::~SimulatorMedia() {
    if (m_encoder) tjDestroy(static_cast<tjhandle>(m_encoder));
}

void SimulatorMedia::paint(QSize size, unsigned counter) {
    m_pixels.resize(size_t(size.width()) * size.height() * 3);
    const int w = size.width(), h = size.height();
    // Blue wraps at 256: counter 37 gives 259, stored as 3.
    const unsigned char blue = static_cast<unsigned char>((counter * 7) & 0xFF);
    for (int y = 0; y < h; ++y) {
        unsigned char* p = m_pixels.data() + size_t(y) * w * 3;
        const unsigned char green = static_cast<unsigned char>(y * 255 / std::max(1, h - 1));
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = static_cast<unsigned char>(x * 255 / std::max(1, w - 1));
            p[1] = green;
            p[2] = blue;
        }
    }
    // A bar that moves with the counter, then the counter on a dark plate.
    const int bar = std::max(4, w / 40);
    // The modulus keeps the whole bar inside the picture. At 960 pixels wide the bar is 24, so it
    // moves 9 pixels a frame through 936 positions and repeats after 104 frames.
    fillRect(m_pixels, size, int((counter * 9) % unsigned(std::max(1, w - bar))), 0, bar, h, 230);
    const int digitWidth = std::max(8, w / 16);
    const QString text = QString::number(counter);
    // At 960 pixels wide a digit is 60 wide and the step is 90. Counter 123 gets a plate from x =
    // 30 to 330 and digits from 60 to 300, a margin of 30 on both sides.
    fillRect(m_pixels, size, digitWidth / 2, digitWidth / 2, int(text.size()) * digitWidth * 3 / 2 + digitWidth / 2,
             digitWidth * 3, 20);
    for (qsizetype i = 0; i < text.size(); ++i)
        drawDigit(m_pixels, size, digitWidth + int(i) * digitWidth * 3 / 2, digitWidth, digitWidth,
                  text.at(i).digitValue());
}

QByteArray SimulatorMedia::encode(QSize size, int quality) {
    if (!m_encoder) return {};
    unsigned char* jpeg = nullptr;
    unsigned long length = 0;
    // The pitch of 0 means rows without padding, as paint() lays them out. With jpeg null,
    // TurboJPEG allocates the output itself, hence tjFree() below once the bytes are copied.
    const int result = tjCompress2(static_cast<tjhandle>(m_encoder), m_pixels.data(), size.width(), 0, size.height(),
                                   TJPF_RGB, &jpeg, &length, TJSAMP_420, quality, TJFLAG_FASTDCT);
    QByteArray out;
    if (result == 0 && jpeg) out = QByteArray(reinterpret_cast<const char*>(jpeg), qsizetype(length));
    tjFree(jpeg);
    return out;
}

QByteArray SimulatorMedia::liveViewFrame(unsigned counter) {
    const QSize size(liveViewWidth, liveViewHeight);
    paint(size, counter);
    return encode(size, 80);
}

const QByteArray& SimulatorMedia::still(QSize size) {
    // Only the latest size is kept, so another size replaces the bytes behind a reference returned
    // earlier. An empty result counts as missing, and the next call encodes again.
    if (size != m_stillSize || m_still.isEmpty()) {
        paint(size, 0);
        m_still = encode(size, 90);
        m_stillSize = size;
        // The frame buffer of a large still is not kept.
        if (size.width() * size.height() > liveViewWidth * liveViewHeight) std::vector<unsigned char>().swap(m_pixels);
    }
    return m_still;
}

void SimulatorMedia::makeMovie(double seconds, QObject* context, std::function<void(QByteArray)> done) {
    // 2.5 seconds become 75 frames; 12 are cut to 10, which is 300.
    const int frames = int(std::clamp(seconds, 1.0, 10.0) * 30);
    QPointer<QObject> guard(context);
    std::thread([frames, guard, done = std::move(done)] {
        // Stays empty on each failure below, and `done` still gets it.
        QByteArray bytes;
        QTemporaryDir folder;
        if (folder.isValid()) {
            const QString path = folder.filePath(QStringLiteral("movie.mp4"));
            // num-buffers ends the stream after that many frames; the end-of-stream lets mp4mux
            // complete the file.
            const QString description =
                QStringLiteral("videotestsrc num-buffers=%1 pattern=ball ! "
                               "video/x-raw,format=I420,width=640,height=360,framerate=30/1 ! "
                               "x264enc speed-preset=ultrafast tune=zerolatency ! h264parse ! mp4mux ! "
                               "filesink location=\"%2\"")
                    .arg(frames)
                    .arg(path);
            GError* error = nullptr;
            // GStreamer can set an error and still return a pipeline, so the two are checked
            // separately.
            GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
            if (error) g_error_free(error);
            if (pipeline) {
                gst_element_set_state(pipeline, GST_STATE_PLAYING);
                GstBus* bus = gst_element_get_bus(pipeline);
                // Null after 60 seconds without either message, which counts as not finished.
                GstMessage* message = gst_bus_timed_pop_filtered(
                    bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
                const bool finished = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
                if (message) gst_message_unref(message);
                gst_object_unref(bus);
                // An element must be in the NULL state before its last reference goes; this also
                // makes filesink close the file before it is read.
                gst_element_set_state(pipeline, GST_STATE_NULL);
                gst_object_unref(pipeline);
                QFile file(path);
                if (finished && file.open(QIODevice::ReadOnly)) bytes = file.readAll();
            }
        }
        if (!guard) return;
        // Queued, so `done` runs only once the event loop of the context's thread gets to it.
        QMetaObject::invokeMethod(guard.data(), [done, bytes] { done(bytes); }, Qt::QueuedConnection);
    }).detach();
}
