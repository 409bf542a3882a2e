// The overlay and photo-layout libraries.

#include "ContentStore.h"

QCoro::Task<OverlayLibraryResponse> ContentStore::fetchOverlayLibrary(std::optional<QString> type) {
    std::optional<APIClient::QueryItems> query;
    if (type) query = APIClient::QueryItems{{QStringLiteral("type"), *type}};
    const QString token = requireToken();
    co_return co_await client().request<OverlayLibraryResponse>(QStringLiteral("device/overlay-library"),
                                                                QStringLiteral("GET"), query, std::nullopt, token);
}

QCoro::Task<RemoteTemplate> ContentStore::copyOverlayFromLibrary(QString id, QString type) {
    const AnyEncodable body(CopyOverlayRequest{id, type});
    const QString token = requireToken();
    const TemplateEnvelope answer = co_await client().request<TemplateEnvelope>(
        QStringLiteral("device/templates"), QStringLiteral("POST"), std::nullopt, body, token);
    co_return answer.templ;
}

QCoro::Task<LayoutLibraryResponse> ContentStore::fetchLayoutLibrary(bool squareOnly) {
    std::optional<APIClient::QueryItems> query;
    if (squareOnly) query = APIClient::QueryItems{{QStringLiteral("squareOnly"), QStringLiteral("1")}};
    const QString token = requireToken();
    co_return co_await client().request<LayoutLibraryResponse>(QStringLiteral("device/layout-library"),
                                                               QStringLiteral("GET"), query, std::nullopt, token);
}
