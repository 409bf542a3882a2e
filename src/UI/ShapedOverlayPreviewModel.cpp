/*
 * Loads an overlay image from an address and derives the preview box from its stored size. A
 * change of address or the end of QML construction calls start(), which numbers the load and hands
 * it to a coroutine. The coroutine downloads, decodes on a worker thread and publishes the result
 * if its number is still the current one.
 */
#include "UI/ShapedOverlayPreviewModel.h"

#include "Core/WebURL.h"
#include "Model/LibraryLayoutText.h"
#include "UI/OverlayPreviewBox.h"
#include "UI/RemoteViewNetwork.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

#include <algorithm>
#include <cmath>

ShapedOverlayPreviewModel::ShapedOverlayPreviewModel(QObject* parent) : QObject(parent) {}

ShapedOverlayPreviewModel::~ShapedOverlayPreviewModel() = default;

std::optional<ShapedOverlayPreviewModel::Decoded> ShapedOverlayPreviewModel::decode(const QByteArray& bytes,
                                                                                   int limit) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // reader.size() ignores orientation metadata, so leaving the transform off keeps the picture
    // and its stored size in the same orientation.
    reader.setAutoTransform(false);
    const QSize stored = reader.size();
    limit = std::max(1, limit);
    // At limit 1600, 3200×1800 is read as 1600×900. A 4000×1 strip would round to height 0, which
    // expandedTo raises to 1.
    if (stored.isValid() && !stored.isEmpty() && std::max(stored.width(), stored.height()) > limit)
        reader.setScaledSize(stored.scaled(QSize(limit, limit), Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    const QSize natural = stored.isValid() && !stored.isEmpty() ? stored : image.size();
    // A format that cannot tell its size before decoding is scaled afterwards.
    if (std::max(image.width(), image.height()) > limit)
        image = image.scaled(QSize(limit, limit), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return Decoded{image, natural};
}

void ShapedOverlayPreviewModel::setUrl(const QUrl& url) {
    if (url == m_url) return;
    m_url = url;
    Q_EMIT urlChanged();
    // During QML construction the address is just stored and componentComplete() starts the load;
    // an object made in C++ has m_complete true from the outset and loads here.
    if (m_complete) start();
}

void ShapedOverlayPreviewModel::setSpace(QSizeF space) {
    if (space == m_space) return;
    m_space = space;
    Q_EMIT boxChanged();
}

void ShapedOverlayPreviewModel::componentComplete() {
    m_complete = true;
    start();
}

QSizeF ShapedOverlayPreviewModel::overlaySize() const {
    return m_image.isNull() ? QSizeF(16, 9) : QSizeF(m_storedSize);
}

QSizeF ShapedOverlayPreviewModel::boxSize() const { return OverlayPreviewBox::boxSize(overlaySize(), m_space); }

QUrl ShapedOverlayPreviewModel::demoPhotoSource() const { return LibraryLayoutText::demoPhoto().value_or(QUrl()); }

void ShapedOverlayPreviewModel::start() {
    // Counted up before the address is checked, so even an unusable address outdates a running
    // load: an answer numbered 1 finds 2 here and is dropped without a signal.
    const quint64 generation = ++m_generation;
    const std::optional<QUrl> address = webURL(m_url.toString(QUrl::FullyEncoded));
    if (!address) {
        Q_EMIT loadFinished();
        return;
    }
    load(QPointer<ShapedOverlayPreviewModel>(this), RemoteViewNetwork::shared(), *address, generation);
}

// Static with a QPointer because the model may be destroyed while the coroutine is suspended; the
// parameters are held by value in its frame.
QCoro::Task<void> ShapedOverlayPreviewModel::load(QPointer<ShapedOverlayPreviewModel> self,
                                                  QNetworkAccessManager* network, QUrl url, quint64 generation) {
    QNetworkRequest request(url);
    // Redirects may not leave http and https, nor go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->get(request);
    co_await reply;
    // Deletion waits for the event loop, so the reply can still be read below, up to the next
    // co_await.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::optional<Decoded> decoded;
    if (RemoteViewNetwork::answered(*reply) && reply->isOpen() && status >= 200 && status < 300) {
        const QByteArray bytes = reply->readAll();
        if (!self || self->m_generation != generation) co_return;
        // The lambda captures the bytes alone, so the worker thread never touches the model.
        QFuture<std::optional<Decoded>> decoding =
            QtConcurrent::run([bytes]() { return ShapedOverlayPreviewModel::decode(bytes); });
        decoded = co_await decoding;
    }
    // Checked again because the address may have changed, or the model gone, during decoding.
    if (!self || self->m_generation != generation) co_return;
    if (decoded) {
        // Image and stored size are both set before either signal, since overlaySize() reads the
        // two together.
        self->m_image = decoded->image;
        self->m_storedSize = decoded->storedSize;
        Q_EMIT self->imageChanged();
        Q_EMIT self->boxChanged();
    }
    Q_EMIT self->loadFinished();
}
