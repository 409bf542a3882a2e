#include "AppBrandingService.h"

#include "Core/Json.h"
#include "Core/ServiceOrigin.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoro/QCoroNetworkReply>


AppBrandingService::AppBrandingService(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_network(network ? network : new QNetworkAccessManager(this)) {}

AppBrandingService::~AppBrandingService() = default;

AppBrandingService& AppBrandingService::shared() {
    static AppBrandingService* instance = new AppBrandingService();
    return *instance;
}

void AppBrandingService::loadIfNeeded() {
    // The task runs on by itself; it checks that the service still exists.
    load();
}

QCoro::Task<> AppBrandingService::load() {
    QPointer<AppBrandingService> self(this);
    if (!m_network) co_return;
    QUrl url = apiBaseURL();
    url.setPath(url.path() + QStringLiteral("/app-branding"));
    // The reply belongs to the network manager, which may go with the service.
    QPointer<QNetworkReply> reply = m_network->get(QNetworkRequest(url));
    co_await reply.data();
    if (!self || !reply) co_return;
    reply->deleteLater();
    // A transport failure has no HTTP status; an error answer is still read,
    // and fails at decoding unless it holds a branding.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() || !reply->isOpen())
        co_return;
    const QByteArray body = reply->readAll();
    try {
        self->setBranding(AppBranding::fromJson(Json::parseObject(body)));
    } catch (const DecodingError&) {
        // Keeps the branding already held.
    }
}
