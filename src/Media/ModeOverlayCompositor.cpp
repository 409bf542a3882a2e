#include "ModeOverlayCompositor.h"

#include <QHash>
#include <QMutex>

namespace {

QMutex cacheLock;

QHash<QString, QImage>& overlayImageCache() {
    static QHash<QString, QImage> images;
    return images;
}

}  // namespace

std::optional<QImage> ModeOverlayCompositor::cachedImage(const QString& key) {
    QMutexLocker lock(&cacheLock);
    const auto it = overlayImageCache().constFind(key);
    if (it == overlayImageCache().constEnd()) return std::nullopt;
    return *it;
}

void ModeOverlayCompositor::cacheImage(const QString& key, const QImage& image) {
    QMutexLocker lock(&cacheLock);
    overlayImageCache().insert(key, image);
}

QCoro::Task<std::optional<QImage>> ModeOverlayCompositor::renderFrame(QString id) {
    Q_UNUSED(id);
    // Overlay templates are not rendered yet: callers fall back to the
    // overlay's picture address.
    co_return std::nullopt;
}
