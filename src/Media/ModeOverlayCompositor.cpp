// Where mode overlays come from: the overlay image cache, overlay templates
// fetched from the service, plain overlay pictures and the per-mode layouts of
// the event's template.

#include "Media/ModeOverlayCompositor.h"

#include "Core/Json.h"
#include "Core/PathSegment.h"
#include "Core/WebURL.h"
#include "Media/TemplateCompositor.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/OfflineAssetNetworkAccessManager.h"
#include "Service/SharedURLCache.h"

#include <QCache>
#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QCoro/QCoroNetworkReply>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include <algorithm>
#include <cmath>

namespace mode_overlay_sources {

// The answer of GET device/templates/<id>: {"template": …}, the key required.
struct TemplateEnvelope {
    RemoteTemplate design;
    static TemplateEnvelope fromJson(const QJsonObject& object) {
        return TemplateEnvelope{Json::Reader(object).record<RemoteTemplate>(QStringLiteral("template"))};
    }
};

// Decoded pixels are what a cache entry costs.
struct OverlayCache {
    // The lock guards lookups as well as inserts, because QCache reorders its entries on each
    // object() call.
    QMutex lock;
    // QCache evicts the least recently used entries once the summed costs pass this limit, here
    // 134,217,728 bytes. A 4000 x 3000 picture of four bytes per pixel costs 48,000,000, so two of
    // them fit and a third pushes out the oldest.
    QCache<QString, QImage> images{ModeOverlayCompositor::cacheCostLimit};
};

// A function-local static is built on first use, and the language makes that first use safe from
// several threads at once.
OverlayCache& overlayCache() {
    static OverlayCache cache;
    return cache;
}

// Holds only template ids whose last fetched background was a movie. A missing id therefore means
// either no movie background or no successful fetch yet in this run.
struct AnimatedTable {
    QMutex lock;
    QHash<QString, QString> byFrame;
};

AnimatedTable& animatedTable() {
    static AnimatedTable table;
    return table;
}

// Lower case and without the dot: both movie tests lower their input before comparing, so a new
// entry must be written the same way.
const QStringList& movieExtensions() {
    static const QStringList list{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("webm")};
    return list;
}

// Two levels of absence: a null pointer means an unknown kind, a pointer to an empty optional
// means the template has no layout for that kind and orientation. The pointer leads into `design`,
// so it is valid only while that object lives.
const std::optional<RemoteAiTemplateLayout>* layoutFor(const RemoteTemplate& design, const QString& kind,
                                                      bool landscape) {
    if (kind == QLatin1String("gif")) return landscape ? &design.gifLandscapeLayout : &design.gifPortraitLayout;
    if (kind == QLatin1String("boomerang"))
        return landscape ? &design.boomerangLandscapeLayout : &design.boomerangPortraitLayout;
    if (kind == QLatin1String("video")) return landscape ? &design.videoLandscapeLayout : &design.videoPortraitLayout;
    return nullptr;
}

// round() rounds halves away from zero.
qint64 outputSide(double value) { return std::max<qint64>(1, std::llround(value)); }

// Checked before any rounding, since llround() has no defined result for NaN or infinity. There is
// no lower bound here: zero and negative sides pass and outputSide() raises them to 1.
bool usableOutputSize(QSizeF size) {
    const auto usable = [](double side) {
        return std::isfinite(side) && side <= TemplateCompositor::maximumCanvasSide;
    };
    return usable(size.width()) && usable(size.height());
}

// The offline-aware network of the overlay downloads, with the process's URL
// cache; made on the GUI thread on first use.
QNetworkAccessManager* overlayNetwork() {
    // The manager is a child of the application object and dies with it. The QPointer then turns
    // null, so a later call makes a new manager instead of using a dangling one.
    static QPointer<QNetworkAccessManager> network;
    if (!network) {
        network = new OfflineAssetNetworkAccessManager(QCoreApplication::instance());
        SharedURLCache::attach(*network, QStringLiteral("overlays"));
    }
    return network;
}

// The picture at an http(s) address, or nothing; a failure is neither
// reported nor logged. Any answer's body counts, as a plain download's does.
QCoro::Task<std::optional<QImage>> quietDownload(QUrl url) {
    QNetworkRequest request(url);
    // Redirects may not leave http and https, nor go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // In milliseconds without any transfer, not for the whole download. A reply that times out is
    // aborted with an error below ContentAccessDenied and so ends as nothing.
    request.setTransferTimeout(60000);
    QNetworkReply* reply = overlayNetwork()->get(request);
    co_await reply;
    // Deletion waits for the event loop, so the reply may still be read below, but only up to the
    // next co_await. That is why its bytes are taken out before the decoding is awaited.
    reply->deleteLater();
    // Qt numbers its connection and proxy errors below ContentAccessDenied, and the errors that
    // come from an HTTP status from there on. A refused connection stops here, while the body of a
    // 404 goes on to the decoder and counts if it is a picture.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied)
        co_return std::nullopt;
    const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
    // A named future: g++ 12 destroys a lambda that is a temporary of a
    // co_await expression twice.
    QFuture<QImage> decoded = QtConcurrent::run([bytes] { return QImage::fromData(bytes); });
    const QImage image = co_await decoded;
    if (image.isNull()) co_return std::nullopt;
    co_return image;
}

// Both arguments are taken by value and copied again into the pool job, so the drawing never
// depends on data of the caller. Qt's implicit sharing keeps the picture copies cheap.
QCoro::Task<std::optional<QImage>> composeOnPool(RemoteTemplate design, QHash<QString, QImage> pictures) {
    QFuture<std::optional<QImage>> drawing = QtConcurrent::run(
        [design, pictures] { return TemplateCompositor::compose(design, {}, pictures, 1.0); });
    std::optional<QImage> drawn = co_await drawing;
    // A null picture is turned into an absent one, so callers need to test only the optional.
    if (drawn && drawn->isNull()) drawn.reset();
    co_return drawn;
}

}  // namespace mode_overlay_sources

using namespace mode_overlay_sources;

// --- the cache ----------------------------------------------------------------

std::optional<QImage> ModeOverlayCompositor::cachedImage(const QString& key) {
    OverlayCache& cache = overlayCache();
    QMutexLocker locked(&cache.lock);
    // The pointer belongs to the cache, and another thread's insert could delete its image. The
    // QImage is therefore copied while the lock is held; the copy shares the pixels.
    if (const QImage* image = cache.images.object(key)) return *image;
    return std::nullopt;
}

void ModeOverlayCompositor::cacheImage(const QString& key, const QImage& image) {
    if (image.isNull()) return;
    OverlayCache& cache = overlayCache();
    QMutexLocker locked(&cache.lock);
    // The cache takes ownership of the new QImage and deletes an earlier entry under the same key.
    // An image that alone costs more than the limit is deleted at once and not kept, so callers
    // can't count on finding what they have just stored.
    cache.images.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
}

// --- movie tests and keys -------------------------------------------------------

bool ModeOverlayCompositor::isMovieURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid()) return false;
    // Only the path is looked at, so "clip.MP4?x=1" is a movie here, while hasMovieSuffix() looks
    // at the whole text and says no.
    return movieExtensions().contains(QFileInfo(url.path()).suffix().toLower());
}

bool ModeOverlayCompositor::hasMovieSuffix(const QString& text) {
    const QString lower = text.toLower();
    return std::any_of(movieExtensions().cbegin(), movieExtensions().cend(),
                       [&lower](const QString& extension) { return lower.endsWith(QLatin1Char('.') + extension); });
}

// Changing an element, the size or the background address gives a new key, so an edited template
// is drawn afresh and its older render simply ages out of the cache. The order of the elements
// counts too, as they are hashed as one JSON array.
QString ModeOverlayCompositor::renderKey(const RemoteTemplate& design) {
    QJsonArray elements;
    for (const RemoteTemplateElement& element : design.elements) elements.append(element.toJson());
    const QByteArray encoded = QJsonDocument(elements).toJson(QJsonDocument::Compact);
    // The global seed normally differs from one process to the next, so these keys must not be
    // stored or compared across runs.
    const size_t hash = qHash(encoded, QHashSeed::globalSeed());
    // Concatenated, not formatted: an id or address may hold "%1".
    return QStringLiteral("frame:") + design.id + QLatin1Char(':') + QString::number(design.width) + QLatin1Char('x') +
           QString::number(design.height) + QLatin1Char(':') + QString::number(quint64(hash)) + QLatin1Char(':') +
           design.backgroundImageUrl.value_or(QString());
}

// --- the animated table ---------------------------------------------------------

void ModeOverlayCompositor::setAnimatedURL(const QString& frameId, const std::optional<QString>& url) {
    AnimatedTable& table = animatedTable();
    QMutexLocker locked(&table.lock);
    if (url) table.byFrame.insert(frameId, *url);
    else table.byFrame.remove(frameId);
}

std::optional<QString> ModeOverlayCompositor::animatedURL(const std::optional<QString>& frameId) {
    if (!frameId || frameId->isEmpty()) return std::nullopt;
    AnimatedTable& table = animatedTable();
    QMutexLocker locked(&table.lock);
    const auto found = table.byFrame.constFind(*frameId);
    if (found == table.byFrame.constEnd()) return std::nullopt;
    return *found;
}

// --- sources --------------------------------------------------------------------

QCoro::Task<std::optional<QImage>> ModeOverlayCompositor::loadOverlay(std::optional<QString> url) {
    if (!url || url->isEmpty()) co_return std::nullopt;
    const std::optional<QUrl> address = webURL(*url);
    if (!address) co_return std::nullopt;
    // The key is the address text exactly as given, not the parsed URL, so two spellings of one
    // address are fetched and kept separately.
    if (std::optional<QImage> cached = cachedImage(*url)) co_return cached;
    QCoro::Task<std::optional<QImage>> fetching = quietDownload(*address);
    std::optional<QImage> image = co_await std::move(fetching);
    if (!image || image->isNull()) co_return std::nullopt;
    cacheImage(*url, *image);
    co_return image;
}

// The result is keyed by the original address text, the same text the template carries in its
// elements and background. An address that fails is left out and does not stop the others. The
// list is a by-value parameter because the loop refers into it across suspensions.
QCoro::Task<QHash<QString, QImage>> ModeOverlayCompositor::preload(QStringList urls) {
    urls.removeDuplicates();
    QHash<QString, QImage> pictures;
    for (const QString& url : urls) {
        QCoro::Task<std::optional<QImage>> loading = loadOverlay(url);
        if (const std::optional<QImage> image = co_await std::move(loading)) pictures.insert(url, *image);
    }
    co_return pictures;
}

QCoro::Task<std::optional<QImage>> ModeOverlayCompositor::renderFrame(QString id) {
    if (id.isEmpty()) co_return std::nullopt;
    // The short key holds the latest drawn render of this id whatever its content, for use when
    // the template itself can't be had. The full key from renderKey() needs the fetched template.
    const QString lastKey = QStringLiteral("frame:") + id;
    const std::optional<QString> token = KeychainStore::get(QString::fromLatin1(AuthService::tokenKey));
    if (!token) co_return cachedImage(lastKey);

    std::optional<TemplateEnvelope> envelope;
    try {
        QCoro::Task<std::optional<TemplateEnvelope>> fetching =
            APIClient::shared().request<std::optional<TemplateEnvelope>>(
                QStringLiteral("device/templates/") + PathSegment::encode(id), QStringLiteral("GET"), std::nullopt,
                std::nullopt, token);
        envelope = co_await std::move(fetching);
    } catch (...) {
        // Every failure of the request, thrown or answered with nothing, ends in the same fallback
        // below.
        envelope.reset();
    }
    if (!envelope) co_return cachedImage(lastKey);
    const RemoteTemplate& design = envelope->design;

    const std::optional<QString>& background = design.backgroundImageUrl;
    // Done before the cache lookup, so that a render found in the cache still updates the table. A
    // failed fetch has returned by now and leaves the earlier entry in place.
    setAnimatedURL(id, background && isMovieURL(*background) ? background : std::nullopt);

    const QString key = renderKey(design);
    // A hit saves the downloads and the drawing but not the request, because the key is made from
    // the template's current content.
    if (std::optional<QImage> cached = cachedImage(key)) co_return cached;

    QStringList urls;
    if (background && !hasMovieSuffix(*background)) urls << *background;
    for (const RemoteTemplateElement& element : design.elements)
        if (element.kind == QLatin1String("image") && element.src) urls << *element.src;
    QCoro::Task<QHash<QString, QImage>> preloading = preload(urls);
    const QHash<QString, QImage> pictures = co_await std::move(preloading);

    QCoro::Task<std::optional<QImage>> drawing = composeOnPool(design, pictures);
    const std::optional<QImage> drawn = co_await std::move(drawing);
    // A failed drawing gives nothing, not the last render, and leaves both cache entries as they
    // were; overlay() then turns to the plain picture.
    if (!drawn) co_return std::nullopt;
    cacheImage(key, *drawn);
    // Both entries share one pixel buffer, yet the cache charges the full cost for each.
    cacheImage(lastKey, *drawn);
    co_return drawn;
}

QCoro::Task<std::optional<QImage>> ModeOverlayCompositor::overlay(std::optional<QString> frameId,
                                                                  std::optional<QString> pngUrl) {
    if (frameId && !frameId->isEmpty()) {
        QCoro::Task<std::optional<QImage>> rendering = renderFrame(*frameId);
        if (std::optional<QImage> rendered = co_await std::move(rendering)) co_return rendered;
    }
    QCoro::Task<std::optional<QImage>> loading = loadOverlay(pngUrl);
    co_return co_await std::move(loading);
}

// --- template layouts -------------------------------------------------------------

RemoteTemplate ModeOverlayCompositor::fittedLayoutTemplate(const RemoteTemplate& design,
                                                           const RemoteAiTemplateLayout& layout, QSizeF outputSize,
                                                           const std::optional<QString>& backgroundImage) {
    const qint64 W = outputSide(outputSize.width());
    const qint64 H = outputSide(outputSize.height());
    // A layout side of zero or less becomes 1, which keeps the divisions below defined.
    const double lw = layout.width > 0 ? double(layout.width) : 1.0;
    const double lh = layout.height > 0 ? double(layout.height) : 1.0;
    const double sx = double(W) / lw;
    const double sy = double(H) / lh;
    // The smaller factor keeps proportions. A 1000 x 500 layout on a 500 x 500 output gives sx =
    // 0.5, sy = 1 and s = 0.5.
    const double s = std::min(sx, sy);

    RemoteTemplate fitted;
    fitted.id = design.id;
    fitted.name = design.name;
    fitted.padding = design.padding;
    fitted.width = W;
    fitted.height = H;
    fitted.printTwoPerPage = false;
    fitted.backgroundColor = layout.backgroundColor;
    fitted.backgroundImageUrl = backgroundImage;
    fitted.backgroundRemovalEnabled = false;
    fitted.backgroundRemovalMode = design.backgroundRemovalMode;
    fitted.backgroundRemovalSmoothness = design.backgroundRemovalSmoothness;
    fitted.backgroundRemovalSensitivity = design.backgroundRemovalSensitivity;
    fitted.backgroundSelectionMode = design.backgroundSelectionMode;
    fitted.glamEnabled = false;
    fitted.glamIntensity = 50;
    fitted.glamAutoTone = true;
    fitted.glamBwOnly = false;
    for (RemoteTemplateElement element : layout.elements) {
        // For a 1000 x 500 layout the limits are 850 and 425. An element of 900 x 450 at (50, 25)
        // thus fills the output and loses its offset, so no thin margin is left at the edges.
        const bool fullFrame = element.w >= 0.85 * double(layout.width) && element.h >= 0.85 * double(layout.height);
        if (fullFrame) {
            element.x = 0;
            element.y = 0;
            element.w = double(W);
            element.h = double(H);
        } else {
            // The new sides go into locals because the centre below still needs the old ones. With
            // the factors above, a 200 x 100 element at (100, 100) has its centre at (200, 150),
            // which maps to (100, 150); its sides become 100 x 50 and its corner (50, 125).
            const double w = s * element.w;
            const double h = s * element.h;
            element.x = (element.x + element.w / 2) * sx - w / 2;
            element.y = (element.y + element.h / 2) * sy - h / 2;
            element.w = w;
            element.h = h;
            if (element.fontSize) *element.fontSize *= s;
        }
        fitted.elements.append(std::move(element));
    }
    return fitted;
}

QCoro::Task<std::optional<ModeOverlayCompositor::TemplateOverlay>> ModeOverlayCompositor::templateOverlay(
    std::optional<RemoteTemplate> design, QString kind, QSizeF outputSize) {
    if (!design || !usableOutputSize(outputSize)) co_return std::nullopt;
    const bool landscape = outputSize.width() >= outputSize.height();
    const std::optional<RemoteAiTemplateLayout>* chosen = layoutFor(*design, kind, landscape);
    if (!chosen || !*chosen) co_return std::nullopt;
    // This reference and `chosen` point into `design`, a by-value parameter that lives in the
    // coroutine's frame, so they stay valid across the awaits below.
    const RemoteAiTemplateLayout& layout = **chosen;
    const bool hasSlot = std::any_of(layout.elements.cbegin(), layout.elements.cend(), [](const RemoteTemplateElement& e) {
        return e.kind == QLatin1String("photoSlot");
    });
    if (hasSlot) co_return std::nullopt;

    TemplateOverlay result;
    std::optional<QString> backgroundImage = layout.backgroundImageUrl;
    if (backgroundImage && isMovieURL(*backgroundImage)) {
        result.animatedURL = backgroundImage;
        // The still is then drawn without a background picture, and the movie is handed on by
        // address alone.
        backgroundImage.reset();
    }
    const RemoteTemplate fitted = fittedLayoutTemplate(*design, layout, outputSize, backgroundImage);

    QStringList urls;
    if (backgroundImage) urls << *backgroundImage;
    // Fitting changes only geometry and font size, so the addresses read from the layout are the
    // ones the fitted elements carry.
    for (const RemoteTemplateElement& element : layout.elements)
        if (element.kind == QLatin1String("image") && element.src) urls << *element.src;
    QCoro::Task<QHash<QString, QImage>> preloading = preload(urls);
    const QHash<QString, QImage> pictures = co_await std::move(preloading);

    QCoro::Task<std::optional<QImage>> drawing = composeOnPool(fitted, pictures);
    // The still may be absent after a failed drawing. The overlay is returned all the same, since
    // its movie address may still be of use, so callers must test both members.
    result.still = co_await std::move(drawing);
    co_return result;
}
