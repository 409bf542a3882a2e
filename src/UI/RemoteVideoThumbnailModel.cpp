/*
 * Grabs a video frame on a small thread pool and brings it back to the model through a coroutine.
 * start() first stops the current grab, then gives the new one its own cancel flag, shared by
 * model, coroutine and worker; stop() raises it, so that run() discards a late result. Between
 * classBegin() and componentComplete() a new address is only stored, and the grab starts once at
 * the end.
 */
#include "UI/RemoteVideoThumbnailModel.h"

#include "Platform/FirstFrameGrabber.h"

#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

RemoteVideoThumbnailModel::RemoteVideoThumbnailModel(QObject* parent) : QObject(parent) {}

RemoteVideoThumbnailModel::~RemoteVideoThumbnailModel() { stop(); }

QThreadPool& RemoteVideoThumbnailModel::grabbers() {
    // Created on first use and never deleted: a QThreadPool's destructor waits for its running
    // tasks, which could hold up the exit.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setObjectName(QStringLiteral("video thumbs"));
        p->setMaxThreadCount(3);
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *pool;
}

void RemoteVideoThumbnailModel::setUrl(const QUrl& url) {
    if (url == m_url) return;
    m_url = url;
    Q_EMIT urlChanged();
    if (m_complete) start();
}

void RemoteVideoThumbnailModel::componentComplete() {
    m_complete = true;
    start();
}

void RemoteVideoThumbnailModel::stop() {
    if (m_cancel) m_cancel->store(true);
    // Drops only the model's share; the worker and the coroutine still hold the raised flag.
    m_cancel.reset();
    if (m_grabbing) {
        m_grabbing = false;
        Q_EMIT grabbingChanged();
    }
}

void RemoteVideoThumbnailModel::start() {
    stop();
    if (m_url.isEmpty()) return;
    m_cancel = std::make_shared<std::atomic_bool>(false);
    m_grabbing = true;
    Q_EMIT grabbingChanged();
    run(QPointer<RemoteVideoThumbnailModel>(this), m_url, m_cancel, m_grabLimit);
}

// Static and given its arguments by value, because the coroutine can outlive the model and may
// reach it only through `self`.
QCoro::Task<void> RemoteVideoThumbnailModel::run(QPointer<RemoteVideoThumbnailModel> self, QUrl url,
                                                 std::shared_ptr<std::atomic_bool> cancel,
                                                 std::chrono::milliseconds limit) {
    QFuture<std::optional<QImage>> grabbing = QtConcurrent::run(&grabbers(), [url, cancel, limit]() -> std::optional<QImage> {
        // A grab whose view went while it waited for a thread is not started.
        if (cancel->load()) return std::nullopt;
        return FirstFrameGrabber::grab(url, limit, cancel);
    });
    const std::optional<QImage> frame = co_await grabbing;
    // The view may have gone, or moved on to another address, meanwhile.
    if (!self || cancel->load()) co_return;
    self->m_grabbing = false;
    Q_EMIT self->grabbingChanged();
    if (!frame) co_return;
    self->m_image = *frame;
    Q_EMIT self->imageChanged();
}
