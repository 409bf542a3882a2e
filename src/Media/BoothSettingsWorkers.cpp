#include "BoothSettingsWorkers.h"

#include "Media/AIWarmupState.h"
#include "Media/BiRefNetSegmenter.h"
#include "Media/FontLibrary.h"
#include "Media/ModeOverlayCompositor.h"
#include "Media/TemplateCompositor.h"
#include "Service/SharedURLCache.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

namespace BoothSettingsRefresh {

namespace {

// The downloaded bytes as a picture, or nothing when they are none.
QCoro::Task<std::optional<QImage>> download(QNetworkAccessManager* network, QString urlText) {
    QNetworkRequest request{QUrl(urlText)};
    // Redirects may not leave http and https, nor go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    QNetworkReply* reply = network->get(request);
    co_await reply;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) co_return std::nullopt;
    const QByteArray bytes = reply->readAll();
    // The future is a named local: g++ 12 destroys a lambda that is a
    // temporary of a co_await expression twice, freeing the bytes twice.
    QFuture<QImage> decoded = QtConcurrent::run([bytes] { return QImage::fromData(bytes); });
    const QImage image = co_await decoded;
    if (image.isNull()) co_return std::nullopt;
    co_return image;
}

}  // namespace

QCoro::Task<> prefetchModeOverlays(QList<OverlaySource> sources, QNetworkAccessManager* network,
                                   FrameRenderer renderFrame) {
    const QPointer<QNetworkAccessManager> guard(network);
    for (const OverlaySource& source : sources) {
        if (source.templateId && !source.templateId->isEmpty()) {
            const std::optional<QImage> frame = co_await renderFrame(*source.templateId);
            if (frame) continue;
        }
        if (!source.url || source.url->isEmpty() || !isFetchable(*source.url)) continue;
        if (ModeOverlayCompositor::cachedImage(*source.url)) continue;
        if (!guard) co_return;
        if (const std::optional<QImage> image = co_await download(guard, *source.url))
            ModeOverlayCompositor::cacheImage(*source.url, *image);
    }
}

}  // namespace BoothSettingsRefresh

namespace {

// The network of the overlay downloads: one for the process, on the main
// thread, with the process's URL cache.
QNetworkAccessManager* overlayNetwork() {
    static QPointer<QNetworkAccessManager> network;
    if (!network) {
        network = new QNetworkAccessManager(QCoreApplication::instance());
        SharedURLCache::attach(*network, QStringLiteral("overlays"));
    }
    return network;
}

void startSegmentationWarmup() {
    QObject* state = &AIWarmupState::shared();
    QMetaObject::invokeMethod(state, [] { AIWarmupState::shared().setIsPreparing(true); }, Qt::QueuedConnection);
    QThreadPool::globalInstance()->start([state] {
        BiRefNetSegmenter::preload();
        QMetaObject::invokeMethod(state, [] { AIWarmupState::shared().setIsPreparing(false); },
                                  Qt::QueuedConnection);
    });
}

void startFontPreparation(const QStringList& families) {
    QMetaObject::invokeMethod(
        &FontLibrary::shared(),
        [families] {
            [](QStringList list) -> QCoro::Task<> {
                co_await FontLibrary::shared().prepareTemplateFonts(std::move(list));
            }(families);
        },
        Qt::QueuedConnection);
}

// Runs once apply() has returned; nothing waits for it or stops it.
void startOverlayPrefetch(const QList<BoothSettingsRefresh::OverlaySource>& sources) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [sources] {
            BoothSettingsRefresh::prefetchModeOverlays(sources, overlayNetwork(), &ModeOverlayCompositor::renderFrame);
        },
        Qt::QueuedConnection);
}

}  // namespace

void installBoothSettingsWorkers() {
    BoothSettingsRefresh::installHooks({
        .segmentationWarmup = startSegmentationWarmup,
        .templateFonts = startFontPreparation,
        .modeOverlays = startOverlayPrefetch,
        .eventName = [](const QString& name) { TemplateCompositor::setEventName(name); },
        .eventDate = [](const std::optional<QDateTime>& date) { TemplateCompositor::setEventDate(date); },
    });
}
