/*
 * Finds the newest suitable capture, names its file in an image address, and answers that address
 * with a small square picture. The provider turns the address back into a checked path, looks in a
 * shared cache, and on a miss hands the response to its own thread pool, where decodeFace() does
 * the work and fills the cache. The cache is shared by the providers of all engines and guarded by
 * one mutex, which is not held while decoding.
 */
#include "GalleryFace.h"

#include "Core/UuidText.h"
#include "Platform/JpegDecoder.h"

#include <QCache>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QRegularExpression>
#include <QThreadPool>
#include <QUrlQuery>


namespace GalleryFace {

namespace {

const QString galleryFaceProviderId = QStringLiteral("galleryFace");

// Faces decoded lately: "<ID>.<ext>|<file time>|<side>" -> image. Only the
// newest capture's face shows, and every guest makes a new one: a few
// megabytes keep the recent ones for the start screen's next showing without
// holding an evening's worth.
struct GalleryFaceStore {
    QMutex mutex;
    // The limit is 8192 KiB. A 256 × 256 face at 4 bytes a pixel costs 256 + 1, so about 31 of
    // them fit before the least recently used is dropped.
    QCache<QString, QImage> faces{8 * 1024};   // cost in KiB
};

GalleryFaceStore& galleryFaceStore() {
    static GalleryFaceStore store;
    return store;
}

bool shortAlphanumeric(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    return pattern.match(text).hasMatch();
}

// "<ID>.<ext>" with a UUID id and a short extension; the file in the folder.
std::optional<QString> pathForFileName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Refuses a name without a dot, and one that starts with its only dot and so has no id.
    if (dot <= 0) return std::nullopt;
    const QUuid id = QUuid::fromString(fileName.left(dot));
    if (id.isNull()) return std::nullopt;
    // The path is rebuilt from the parsed id and passes localFilePath()'s checks, so the requested
    // text is not itself used as a path.
    BoothMedia item;
    item.id = id;
    item.fileExtension = fileName.mid(dot + 1);
    return localFilePath(item);
}

class GalleryFaceResponse : public QQuickImageResponse, public QRunnable {
public:
    GalleryFaceResponse(QString path, QString cacheKey, int side)
        : m_path(std::move(path)), m_cacheKey(std::move(cacheKey)), m_side(side) {
        // The QML engine deletes a response after finished(); the pool must not delete it as well.
        setAutoDelete(false);
    }

    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_image.isNull() ? QStringLiteral("unreadable capture") : QString(); }

    void run() override {
        m_image = decodeFace(m_path, m_side);
        // A failed decode is not kept, so a later request tries the file again.
        if (!m_image.isNull()) {
            GalleryFaceStore& store = galleryFaceStore();
            QMutexLocker lock(&store.mutex);
            // The cache owns the new QImage, which shares its pixels with m_image. The added 1
            // keeps a face under 1 KiB from costing nothing.
            store.faces.insert(m_cacheKey, new QImage(m_image), int(m_image.sizeInBytes() / 1024) + 1);
        }
        Q_EMIT finished();
    }

    // Answers without decoding; the signal goes out once the caller has
    // connected to it.
    void finishWith(QImage image) {
        m_image = std::move(image);
        QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(); }, Qt::QueuedConnection);
    }

private:
    QString m_path;
    QString m_cacheKey;
    int m_side;
    QImage m_image;
};

class GalleryFaceProvider : public QQuickAsyncImageProvider {
public:
    GalleryFaceProvider() { m_pool.setObjectName(QStringLiteral("gallery faces")); }

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override {
        const qsizetype query = id.indexOf(u'?');
        const QString fileName = query < 0 ? id : id.left(query);
        const QString fileTime = query < 0 ? QString() : QUrlQuery(id.mid(query + 1)).queryItemValue(QStringLiteral("t"));
        // The longer requested side decides, as the face is square: 120 × 80 gives 120. A request
        // without a size ends up at 1, so the QML side has to state one.
        const int side = std::clamp(std::max(requestedSize.width(), requestedSize.height()), 1, 1024);
        const std::optional<QString> path = pathForFileName(fileName);
        // The file time is part of the key, so a capture rewritten under the same id is decoded
        // anew.
        const QString cacheKey = fileName + u'|' + fileTime + u'|' + QString::number(side);
        auto* response = new GalleryFaceResponse(path.value_or(QString()), cacheKey, side);
        if (!path) {
            // The null image makes errorString() report a failure.
            response->finishWith({});
            return response;
        }
        {
            GalleryFaceStore& store = galleryFaceStore();
            QMutexLocker lock(&store.mutex);
            if (const QImage* known = store.faces.object(cacheKey)) {
                // Copied under the lock, because an insert from a pool thread may evict and delete
                // the cached object. The copy shares the pixels and is cheap.
                const QImage copy = *known;
                lock.unlock();
                response->finishWith(copy);
                return response;
            }
        }
        m_pool.start(response);
        return response;
    }

private:
    // Its destructor waits for running decodes, so none outlives the provider.
    QThreadPool m_pool;
};

}  // namespace

const BoothMedia* latestLocalCapture(const QList<BoothMedia>& items, const std::optional<QString>& eventServerID) {
    // Points into the caller's list, so it is valid only while that list lives unchanged; null
    // when no item qualifies.
    const BoothMedia* newest = nullptr;
    for (const BoothMedia& item : items) {
        if (eventServerID && item.eventServerID != *eventServerID) continue;
        if (item.isOriginal || item.mediaType == QLatin1String("video")) continue;
        // Strictly newer only: of equal times the earlier in the queue stays.
        if (!newest || item.capturedAt > newest->capturedAt) newest = &item;
    }
    return newest;
}

std::optional<QString> localFilePath(const BoothMedia& item) {
    if (!shortAlphanumeric(item.fileExtension)) return std::nullopt;
    const QString folder = QDir::cleanPath(BoothMedia::pendingUploadsDirectory());
    const QString path = QDir::cleanPath(item.localFileURL());
    // Both paths are cleaned first, so ".." is already resolved. The added slash keeps a sibling
    // such as "uploads2" from passing for "uploads", and the second test refuses subfolders.
    if (!path.startsWith(folder + u'/') || path.mid(folder.size() + 1).contains(u'/')) return std::nullopt;
    return path;
}

QUrl localFaceSource(const BoothMedia& item) {
    const std::optional<QString> path = localFilePath(item);
    if (!path) return {};
    const QFileInfo info(*path);
    if (!info.isFile()) return {};
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(galleryFaceProviderId);
    url.setPath(u'/' + info.fileName());
    url.setQuery(QStringLiteral("t=") + QString::number(info.lastModified().toMSecsSinceEpoch()));
    return url;
}

QImage decodeFace(const QString& path, int side) {
    if (side <= 0) return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    QImage image;
    if (original.isValid() && !original.isEmpty()) {
        // The smallest size that still covers the square.
        const QSize cover = original.scaled(side, side, Qt::KeepAspectRatioByExpanding);
        if (reader.format() == "jpeg") {
            // TurboJPEG scales while it decodes, straight to a size near the
            // cover, and skips the reader's own smooth pass over that.
            image = JpegDecoder::decodeFileScaled(path, cover.boundedTo(original), JpegDecoder::readerByteLimit());
            // The reader's automatic turn applies only to its own read(), so the orientation is
            // applied by hand here.
            if (!image.isNull()) image = JpegDecoder::oriented(std::move(image), reader.transformation());
        }
        // Reached by other formats and by a JPEG whose scaled decode failed; the reader is asked
        // to shrink, never to enlarge.
        if (image.isNull() && cover.width() < original.width()) reader.setScaledSize(cover);
    }
    if (image.isNull()) image = reader.read();
    if (image.isNull()) return {};
    // For side 300, a 4000 × 3000 capture arrives as about 400 × 300 and loses 50 columns left and
    // right.
    if (image.width() != image.height()) {
        const int edge = std::min(image.width(), image.height());
        image = image.copy((image.width() - edge) / 2, (image.height() - edge) / 2, edge, edge);
    }
    // Only shrinks: a 200 × 100 capture asked for at 300 stays a 100 × 100 square.
    if (image.width() > side) image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void installOn(QQmlEngine& engine) {
    // The engine takes ownership of the provider.
    if (!engine.imageProvider(galleryFaceProviderId)) engine.addImageProvider(galleryFaceProviderId, new GalleryFaceProvider);
}

int cachedFaceCount() {
    GalleryFaceStore& store = galleryFaceStore();
    QMutexLocker lock(&store.mutex);
    return int(store.faces.count());
}

void clearFaceCache() {
    GalleryFaceStore& store = galleryFaceStore();
    QMutexLocker lock(&store.mutex);
    store.faces.clear();
}

}  // namespace GalleryFace
