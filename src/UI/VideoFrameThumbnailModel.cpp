/*
 * Loads one still per address: a cache hit is published at once, otherwise a worker grabs the
 * frame and a coroutine stores and publishes it. Each start owns a fresh cancel flag shared with
 * its worker, so a changed address or a destroyed model silences only the run it replaces.
 */
#include "UI/VideoFrameThumbnailModel.h"

#include "Platform/FirstFrameGrabber.h"
#include "UI/RemoteVideoThumbnailModel.h"

#include <QCache>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

namespace {

// Stills are small (at most 320 × 320 × 4 bytes); a few hundred of them,
// at most 100 MB.
QCache<QString, QImage>& cache() {
    // Entries cost 1 each by default, so the limit counts stills: 256 × 409,600 bytes is the 100
    // MB above.
    static QCache<QString, QImage> stills(256);
    return stills;
}

bool loadable(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString keyOf(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

}  // namespace

VideoFrameThumbnailModel::VideoFrameThumbnailModel(QObject* parent) : QObject(parent) {}

VideoFrameThumbnailModel::~VideoFrameThumbnailModel() { stop(); }

std::optional<QImage> VideoFrameThumbnailModel::cached(const QUrl& url) {
    if (const QImage* still = cache().object(keyOf(url))) return *still;
    return std::nullopt;
}

void VideoFrameThumbnailModel::clearCache() { cache().clear(); }

void VideoFrameThumbnailModel::setUrl(const QUrl& url) {
    // Setting the same address again does not restart a grab, not even one that failed.
    if (url == m_url) return;
    m_url = url;
    Q_EMIT urlChanged();
    if (!m_image.isNull()) {
        m_image = QImage();
        Q_EMIT imageChanged();
    }
    // In QML, loading waits for componentComplete(); a model made in C++ is complete from the
    // start and loads here.
    if (m_complete) start();
}

void VideoFrameThumbnailModel::componentComplete() {
    m_complete = true;
    start();
}

void VideoFrameThumbnailModel::stop() {
    if (m_cancel) m_cancel->store(true);
    // Drops only this model's reference; the running grab keeps the flag alive through its own
    // copy and still reads true.
    m_cancel.reset();
}

void VideoFrameThumbnailModel::start() {
    stop();
    if (!loadable(m_url)) return;
    if (std::optional<QImage> still = cached(m_url)) {
        m_image = *still;
        Q_EMIT imageChanged();
        return;
    }
    m_cancel = std::make_shared<std::atomic_bool>(false);
    run(QPointer<VideoFrameThumbnailModel>(this), m_url, m_cancel);
}

// Static, with parameters taken by value, because the model may be destroyed while the coroutine
// is suspended; the frame then still owns all it needs.
QCoro::Task<void> VideoFrameThumbnailModel::run(QPointer<VideoFrameThumbnailModel> self, QUrl url,
                                                std::shared_ptr<std::atomic_bool> cancel) {
    QFuture<std::optional<QImage>> grabbing =
        QtConcurrent::run(&RemoteVideoThumbnailModel::grabbers(), [url, cancel]() -> std::optional<QImage> {
            // A grab cancelled while still queued ends here without touching the network.
            if (cancel->load()) return std::nullopt;
            return FirstFrameGrabber::grab(url, FirstFrameGrabber::defaultLimit, cancel,
                                           FirstFrameGrabber::Still{stillTime, maximumSize});
        });
    const std::optional<QImage> still = co_await grabbing;
    if (!still) co_return;
    // Kept for every later thumbnail of this address, even when this one went.
    cache().insert(keyOf(url), new QImage(*still));
    // Checked after the wait: the model may be gone, or may have moved on to another address whose
    // image this one must not overwrite.
    if (!self || cancel->load()) co_return;
    self->m_image = *still;
    Q_EMIT self->imageChanged();
}
