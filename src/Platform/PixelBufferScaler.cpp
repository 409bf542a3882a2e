/*
 * Crops and resizes one BGRA picture into another through a GstVideoConverter, working directly on
 * the memory of both pixel buffers. scale() clips the rectangle, describes both buffers to
 * GStreamer, rebuilds the converter if the geometry changed, then maps the two frames, converts
 * and releases them. The converter and the geometry it was built for live in Impl and carry over
 * between calls. fillCrop() touches none of that state and only computes a rectangle that scale()
 * can take.
 */
#include "Platform/PixelBufferScaler.h"

#include "Platform/GstSupport.h"

#include <QThread>

#include <cmath>

namespace pixel_buffer_scaler_detail {

// The format call fills in GStreamer's default stride and size, so the buffer's own values must be
// written after it; rows with padding would otherwise be read at the wrong offsets.
void describe(GstVideoInfo& info, const PixelBuffer& buffer) {
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_BGRA, guint(buffer.width()), guint(buffer.height()));
    GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) = gint(buffer.bytesPerRow());
    GST_VIDEO_INFO_SIZE(&info) = gsize(buffer.byteCount());
}

// A GStreamer frame over the buffer's memory (no copy); unmap and unref after.
bool mapFrame(GstVideoFrame& frame, const GstVideoInfo& info, const PixelBuffer& buffer, GstMapFlags flags,
              GstBuffer*& wrapped) {
    // No destroy callback is passed, so dropping the wrapper leaves the pixels alone: the
    // PixelBuffer must outlive it.
    wrapped = gst_buffer_new_wrapped_full(GstMemoryFlags(0), buffer.bits(), gsize(buffer.byteCount()), 0,
                                          gsize(buffer.byteCount()), nullptr, nullptr);
    if (gst_video_frame_map(&frame, const_cast<GstVideoInfo*>(&info), wrapped, flags)) return true;
    gst_buffer_unref(wrapped);
    wrapped = nullptr;
    return false;
}

}  // namespace pixel_buffer_scaler_detail

struct PixelBufferScaler::Impl {
    GstVideoConverter* converter = nullptr;
    QSize sourceSize;
    QRect sourceRect;
    QSize targetSize;

    ~Impl() {
        if (converter) gst_video_converter_free(converter);
    }
};

PixelBufferScaler::PixelBufferScaler() : d(std::make_unique<Impl>()) {}
PixelBufferScaler::~PixelBufferScaler() = default;

// The larger of the two ratios makes the crop cover the target. For a 1920x1080 source and a
// 1000x1000 target the scale is 1000/1080, the crop 1080x1080, and its left edge (1920 - 1080) / 2
// = 420.
QRect PixelBufferScaler::fillCrop(QSize source, QSize target) {
    if (source.isEmpty() || target.isEmpty()) return QRect();
    const double scale = std::max(double(target.width()) / source.width(), double(target.height()) / source.height());
    const double width = std::min(double(source.width()), target.width() / scale);
    const double height = std::min(double(source.height()), target.height() / scale);
    // An extreme aspect ratio can round a side down to 0, which would make the rectangle empty and
    // scale() refuse it.
    const int w = std::max(1, int(std::lround(width)));
    const int h = std::max(1, int(std::lround(height)));
    return QRect(int(std::lround((source.width() - width) / 2)), int(std::lround((source.height() - height) / 2)), w, h);
}

bool PixelBufferScaler::scale(const PixelBuffer& source, QRect sourceRect, const PixelBuffer& target) {
    if (source.isNull() || target.isNull()) return false;
    sourceRect = sourceRect.intersected(QRect(QPoint(0, 0), source.size()));
    if (sourceRect.isEmpty()) return false;
    GstSupport::ensureInitialized();
    GstVideoInfo in, out;
    pixel_buffer_scaler_detail::describe(in, source);
    pixel_buffer_scaler_detail::describe(out, target);
    // The crop is fixed in the converter's configuration, so a moved rectangle needs a new
    // converter just as a new size does.
    if (!d->converter || d->sourceSize != source.size() || d->sourceRect != sourceRect ||
        d->targetSize != target.size()) {
        if (d->converter) gst_video_converter_free(d->converter);
        GstStructure* config = gst_structure_new(
            "GstVideoConverter", GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT,
            guint(std::clamp(QThread::idealThreadCount(), 1, 8)), GST_VIDEO_CONVERTER_OPT_SRC_X, G_TYPE_INT,
            sourceRect.x(), GST_VIDEO_CONVERTER_OPT_SRC_Y, G_TYPE_INT, sourceRect.y(),
            GST_VIDEO_CONVERTER_OPT_SRC_WIDTH, G_TYPE_INT, sourceRect.width(), GST_VIDEO_CONVERTER_OPT_SRC_HEIGHT,
            G_TYPE_INT, sourceRect.height(), nullptr);
        // The converter takes ownership of config. On failure the pointer is null, so the next
        // call tries to build again.
        d->converter = gst_video_converter_new(&in, &out, config);
        if (!d->converter) return false;
        d->sourceSize = source.size();
        d->sourceRect = sourceRect;
        d->targetSize = target.size();
    }
    GstVideoFrame from, to;
    GstBuffer* fromBuffer = nullptr;
    GstBuffer* toBuffer = nullptr;
    if (!pixel_buffer_scaler_detail::mapFrame(from, in, source, GST_MAP_READ, fromBuffer)) return false;
    if (!pixel_buffer_scaler_detail::mapFrame(to, out, target, GST_MAP_WRITE, toBuffer)) {
        gst_video_frame_unmap(&from);
        gst_buffer_unref(fromBuffer);
        return false;
    }
    gst_video_converter_frame(d->converter, &from, &to);
    gst_video_frame_unmap(&to);
    gst_video_frame_unmap(&from);
    gst_buffer_unref(toBuffer);
    gst_buffer_unref(fromBuffer);
    return true;
}
