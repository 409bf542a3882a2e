// Built on its own with QT_STATICPLUGIN (src/CMakeLists.txt): the plugin's
// moc output then defines the static plugin that HeifImageFormatImport.cpp
// registers.

#include "HeifImageFormat.h"

#include "Core/DebugLog.h"

#include <QIODevice>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QVariant>

#include <libheif/heif.h>

#include <memory>
#include <mutex>

namespace {

void logFailure(const QString& reason) { DebugLog::log(QStringLiteral("DEBUG: HEIC picture not shown: ") + reason); }

QString heifMessage(const heif_error& error) {
    return error.message ? QString::fromUtf8(error.message) : QStringLiteral("error %1").arg(int(error.code));
}

// One parsed file: its context and primary picture, over bytes it keeps.
class HeifPicture {
public:
    static std::unique_ptr<HeifPicture> open(QByteArray bytes, const HeifImageFormat::Limits& limits, QString& failure);
    // Either pointer is still null when open() gave up midway.
    ~HeifPicture() {
        if (m_handle) heif_image_handle_release(m_handle);
        if (m_context) heif_context_free(m_context);
    }
    // A copy would release the same handle and context a second time.
    HeifPicture(const HeifPicture&) = delete;
    HeifPicture& operator=(const HeifPicture&) = delete;

    QSize size() const { return m_size; }
    QImage decode(QString& failure) const;

private:
    HeifPicture() = default;

    // The context reads from these bytes without a copy of its own, so they must stay in place
    // until the destructor has freed it.
    QByteArray m_bytes;
    heif_context* m_context = nullptr;
    heif_image_handle* m_handle = nullptr;
    QSize m_size;
    bool m_alpha = false;
};

// The checks run from cheap to costly: byte count, signature, libheif's parse, then the pixel
// limits, so an oversized picture is refused before its pixels are decoded. On failure the reason
// goes into `failure`, and the half-built object frees what it holds as it goes out of scope.
std::unique_ptr<HeifPicture> HeifPicture::open(QByteArray bytes, const HeifImageFormat::Limits& limits,
                                               QString& failure) {
    if (bytes.size() > limits.maxBytes) {
        failure = QStringLiteral("the file is over %1 bytes").arg(limits.maxBytes);
        return nullptr;
    }
    if (!HeifImageFormat::looksLikeHeif(bytes)) {
        failure = QStringLiteral("the file is not HEIF");
        return nullptr;
    }
    static std::once_flag initialised;
    std::call_once(initialised, [] { heif_init(nullptr); });

    std::unique_ptr<HeifPicture> picture(new HeifPicture);
    // Moved in before the parse, because the context goes on pointing at the member's data.
    picture->m_bytes = std::move(bytes);
    picture->m_context = heif_context_alloc();
    if (!picture->m_context) {
        failure = QStringLiteral("no decoder");
        return nullptr;
    }
    heif_error error = heif_context_read_from_memory_without_copy(
        picture->m_context, picture->m_bytes.constData(), size_t(picture->m_bytes.size()), nullptr);
    if (error.code == heif_error_Ok) error = heif_context_get_primary_image_handle(picture->m_context, &picture->m_handle);
    if (error.code != heif_error_Ok) {
        failure = QStringLiteral("unreadable file (%1)").arg(heifMessage(error));
        return nullptr;
    }
    const qint64 width = heif_image_handle_get_width(picture->m_handle);
    const qint64 height = heif_image_handle_get_height(picture->m_handle);
    if (width <= 0 || height <= 0) {
        failure = QStringLiteral("the picture has no size");
        return nullptr;
    }
    const qint64 pixels = width * height;
    // Qt gives its limit in megabytes, and 0 turns it off. At 4 bytes a pixel, a limit of 256
    // allows 67,108,864 pixels.
    const qint64 allocationLimit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (pixels > limits.maxPixels || (allocationLimit > 0 && pixels * 4 > allocationLimit)) {
        failure = QStringLiteral("%1 x %2 pixels is over the limit").arg(width).arg(height);
        return nullptr;
    }
    picture->m_size = QSize(int(width), int(height));
    picture->m_alpha = heif_image_handle_has_alpha_channel(picture->m_handle) != 0;
    return picture;
}

// Decodes afresh on each call and leaves the parsed file as it was, so it can be called again. A
// null image means `failure` holds the reason.
QImage HeifPicture::decode(QString& failure) const {
    std::unique_ptr<heif_decoding_options, void (*)(heif_decoding_options*)> options(heif_decoding_options_alloc(),
                                                                                      &heif_decoding_options_free);
    // A picture whose data is cut short or damaged fails instead of
    // decoding as far as it goes.
    if (options && options->version >= 3) options->strict_decoding = 1;
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(m_handle, &decoded, heif_colorspace_RGB,
                                               m_alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                               options.get());
    // Takes ownership before the error check, so each return below releases the decoded image.
    std::unique_ptr<heif_image, void (*)(const heif_image*)> image(decoded, &heif_image_release);
    if (error.code != heif_error_Ok || !image) {
        failure = QStringLiteral("damaged or cut short (%1)").arg(heifMessage(error));
        return {};
    }
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    // The limits were checked against the size the file announced, so the decoded picture may not
    // cover more pixels than that. Comparing areas lets the sides differ as long as their product
    // does not grow.
    if (!plane || width <= 0 || height <= 0 || qint64(width) * height > qint64(m_size.width()) * m_size.height()) {
        failure = QStringLiteral("the decoder gave no picture");
        return {};
    }
    // Only borrows the decoder's plane, which goes away with `image`. The conversion that follows
    // changes the format, so its result has pixels of its own and can be returned.
    const QImage wrapped(plane, width, height, stride, m_alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QImage converted = wrapped.convertToFormat(m_alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (converted.isNull()) failure = QStringLiteral("no memory for %1 x %2 pixels").arg(width).arg(height);
    return converted;
}

// Reads HEIF for QImageReader: the whole file at the first question (size
// or pixels), at most the byte limit of it.
class HeifImageHandler : public QImageIOHandler {
public:
    // Peeking leaves the 12 bytes on the device, so the later read still starts at the head of the
    // file.
    static bool canRead(QIODevice* device) { return device && HeifImageFormat::looksLikeHeif(device->peek(12)); }

    bool canRead() const override {
        if (!canRead(device())) return false;
        setFormat("heic");
        return true;
    }
    // A failed decode drops the picture and sets m_failed, so later calls return false at once
    // without decoding or logging again. After a success the picture stays, and another read
    // decodes it anew.
    bool read(QImage* image) override {
        const HeifPicture* shown = picture();
        if (!shown) return false;
        QString failure;
        QImage decoded = shown->decode(failure);
        if (decoded.isNull()) {
            logFailure(failure);
            m_failed = true;
            m_picture.reset();
            return false;
        }
        *image = std::move(decoded);
        return true;
    }
    bool supportsOption(ImageOption option) const override { return option == Size; }
    // The size comes from the parsed file alone; no pixels are decoded for it.
    QVariant option(ImageOption option) const override {
        if (option != Size) return {};
        const HeifPicture* shown = picture();
        return shown ? QVariant(shown->size()) : QVariant();
    }

private:
    // Parses on first use and remembers the outcome either way, since reading moves the device on
    // and a second try would not start at the head of the file.
    const HeifPicture* picture() const {
        if (m_picture || m_failed) return m_picture.get();
        // Set ahead of the work so that every early return below counts as a failure; cleared once
        // a picture is there.
        m_failed = true;
        const HeifImageFormat::Limits limits;
        QIODevice* source = device();
        if (!source) return nullptr;
        QString failure;
        // A sequential device cannot tell its size beforehand, so it skips this check and is
        // caught by the bounded read below.
        if (!source->isSequential() && source->size() - source->pos() > limits.maxBytes) {
            failure = QStringLiteral("the file is over %1 bytes").arg(limits.maxBytes);
        } else {
            // One byte past the limit is enough for open() to tell a file that is too large from
            // one that just fits.
            m_picture = HeifPicture::open(source->read(limits.maxBytes + 1), limits, failure);
        }
        if (!m_picture) {
            logFailure(failure);
            return nullptr;
        }
        m_failed = false;
        return m_picture.get();
    }

    // Mutable because Qt asks for the size through the const option(), which may be the call that
    // triggers the parse.
    mutable std::unique_ptr<HeifPicture> m_picture;
    mutable bool m_failed = false;
};

}  // namespace

class HeifImagePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "HeifImageFormat.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
        // A format asked for by name is accepted without a look at the device. With no name given,
        // the content decides, which needs an open device to peek at.
        if (format == "heic" || format == "heif") return CanRead;
        if (!format.isEmpty() || !device || !device->isOpen()) return {};
        return HeifImageHandler::canRead(device) ? CanRead : Capabilities();
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
        auto* handler = new HeifImageHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArray("heic") : format);
        return handler;
    }
};

namespace HeifImageFormat {

// Bytes 0 to 3 hold the box's length, 4 to 7 its type and 8 to 11 the major brand. Only the major
// brand is compared, so a file that lists one of these merely among its compatible brands is
// turned down.
bool looksLikeHeif(const QByteArray& head) {
    if (head.size() < 12 || head.mid(4, 4) != "ftyp") return false;
    static const QByteArray brands[] = {"heic", "heix", "heim", "heis", "mif1", "msf1"};
    const QByteArray major = head.mid(8, 4);
    for (const QByteArray& brand : brands)
        if (major == brand) return true;
    return false;
}

QSize size(const QByteArray& bytes, const Limits& limits) {
    QString failure;
    const std::unique_ptr<HeifPicture> picture = HeifPicture::open(bytes, limits, failure);
    if (!picture) {
        logFailure(failure);
        return {};
    }
    return picture->size();
}

// `failure` is filled by whichever step went wrong, open() or the decode, so one log line covers
// both.
QImage decode(const QByteArray& bytes, const Limits& limits) {
    QString failure;
    const std::unique_ptr<HeifPicture> picture = HeifPicture::open(bytes, limits, failure);
    QImage image = picture ? picture->decode(failure) : QImage();
    if (image.isNull()) logFailure(failure);
    return image;
}

}  // namespace HeifImageFormat

#include "HeifImageFormat.moc"
