#include "OfflineAssetNetworkAccessManager.h"

#include "Service/OfflineAssets.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

namespace {

// A reply answered from an offline copy: status 200 with exactly the saved
// MIME type and length, the body in one block.
class OfflineAssetReply : public QNetworkReply {
public:
    OfflineAssetReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent) {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setFinished(false);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // The load starts once the caller has connected to our signals.
        QTimer::singleShot(0, this, [this] { load(QPointer<OfflineAssetReply>(this)); });
    }

    void abort() override {
        if (isFinished()) return;
        fail(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    }
    qint64 bytesAvailable() const override { return m_data.size() - m_offset + QNetworkReply::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min<qint64>(maxSize, m_data.size() - m_offset);
        if (count <= 0) return isFinished() ? -1 : 0;
        memcpy(data, m_data.constData() + m_offset, size_t(count));
        m_offset += count;
        return count;
    }

private:
    // The copy is read on a worker thread: this reply may live on the GUI
    // thread, and a saved camera picture is several megabytes.
    static QCoro::Task<void> load(QPointer<OfflineAssetReply> self) {
        if (!self || self->isFinished()) co_return;
        const QUrl url = self->url();
        std::optional<OfflineAssets::Saved> saved = co_await OfflineAssets::loadInBackground(url);
        if (saved) {
            const bool stale = saved->savedAt.secsTo(QDateTime::currentDateTimeUtc()) > OfflineAssets::freshnessSeconds;
            if (self && !self->isFinished()) self->deliver(std::move(*saved));
            if (stale)
                co_await OfflineAssets::download(url);
            co_return;
        }
        const bool available = co_await OfflineAssets::download(url);
        if (!self || self->isFinished()) co_return;
        if (available) {
            saved = co_await OfflineAssets::loadInBackground(url);
            if (!self || self->isFinished()) co_return;
            if (saved) {
                self->deliver(std::move(*saved));
                co_return;
            }
        }
        self->fail(QNetworkReply::NetworkSessionFailedError,
                   QStringLiteral("The Internet connection appears to be offline."));
    }

    void deliver(OfflineAssets::Saved saved) {
        m_data = std::move(saved.data);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QByteArrayLiteral("OK"));
        setRawHeader("Content-Type", saved.mimeType.toUtf8());
        setRawHeader("Content-Length", QByteArray::number(m_data.size()));
        setHeader(QNetworkRequest::ContentTypeHeader, saved.mimeType);
        setHeader(QNetworkRequest::ContentLengthHeader, m_data.size());
        Q_EMIT metaDataChanged();
        Q_EMIT downloadProgress(m_data.size(), m_data.size());
        setFinished(true);
        Q_EMIT readyRead();
        Q_EMIT readChannelFinished();
        Q_EMIT finished();
    }

    void fail(QNetworkReply::NetworkError code, const QString& text) {
        setError(code, text);
        setFinished(true);
        Q_EMIT errorOccurred(code);
        Q_EMIT finished();
    }

    QByteArray m_data;
    qint64 m_offset = 0;
};

}  // namespace

OfflineAssetNetworkAccessManager::OfflineAssetNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent) {}

bool OfflineAssetNetworkAccessManager::canAnswer(const QNetworkRequest& request,
                                                 QNetworkAccessManager::Operation operation) {
    if (!request.url().isValid() || request.url().isEmpty()) return false;
    if (operation != QNetworkAccessManager::GetOperation) return false;
    if (request.hasRawHeader("Range")) return false;
    if (request.hasRawHeader(OfflineAssets::plainHeader)) return false;
    if (request.attribute(handledAttribute).isValid()) return false;
    return OfflineAssets::isCacheable(request.url());
}

QNetworkReply* OfflineAssetNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest& request,
                                                               QIODevice* outgoingData) {
    if (canAnswer(request, operation)) return new OfflineAssetReply(operation, request, this);
    // Passed on over HTTP/1.1 unless the caller chose. Qt 6.4 offers HTTP/2 on
    // https by default, and when the server answers without it the manager of
    // a QML image loader (which lives on the loader's thread) can leave the
    // request unsent after the TLS handshake until the load times out.
    if (request.attribute(QNetworkRequest::Http2AllowedAttribute).isValid())
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    QNetworkRequest overHttp1(request);
    overHttp1.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return QNetworkAccessManager::createRequest(operation, overHttp1, outgoingData);
}

QNetworkAccessManager* OfflineAssetNetworkAccessManagerFactory::create(QObject* parent) {
    return new OfflineAssetNetworkAccessManager(parent);
}
