// The content store's frame: the token, the paths of single items and the
// raw uploads.

#include "ContentStore.h"

#include "Core/PathSegment.h"
#include "Platform/KeychainStore.h"
#include "Service/RawUpload.h"

#include <QCoreApplication>

ContentStore::ContentStore(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {}

ContentStore& ContentStore::shared() {
    static ContentStore* instance = new ContentStore(Options(), QCoreApplication::instance());
    return *instance;
}

QString ContentStore::requireToken() const {
    const std::optional<QString> token =
        m_options.token ? m_options.token() : KeychainStore::get(QStringLiteral("deviceToken"));
    if (!token || token->isEmpty()) throw APIError::unauthorized();
    return *token;
}

APIClient& ContentStore::client() const { return m_options.client ? *m_options.client : APIClient::shared(); }

QString ContentStore::itemPath(const QString& prefix, const QString& id, const QString& suffix) {
    return prefix + QLatin1Char('/') + PathSegment::encode(id) + suffix;
}

QCoro::Task<QByteArray> ContentStore::sendUpload(QString path, APIClient::QueryItems query, UploadBody body,
                                                 QByteArray contentType, QString failureMessage) {
    const std::optional<QUrl> url = APIClient::makeURL(client().base(), path, query);
    const QString token = requireToken();
    if (!url) throw APIError::server(failureMessage);
    RawUpload upload;
    upload.url = *url;
    upload.contentType = std::move(contentType);
    upload.body = std::move(body);
    upload.token = token;
    upload.failureMessage = std::move(failureMessage);
    upload.errorFromPayload = true;
    const std::chrono::milliseconds retryDelay = m_options.uploadRetryDelay;
    co_return co_await sendRawUpload(client().session(), std::move(upload), retryDelay);
}
