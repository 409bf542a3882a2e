// Attract screens (list, create, delete, media, background) and the attract
// library.

#include "ContentStore.h"

#include "Core/Json.h"

#include <QDateTime>

namespace {

const QString contentScreensPath = QStringLiteral("device/attract-screens");

}  // namespace

QCoro::Task<QList<RemoteAttractScreen>> ContentStore::fetchAttractScreens() {
    const QString token = requireToken();
    const AttractScreensEnvelope answer = co_await client().request<AttractScreensEnvelope>(
        contentScreensPath, QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.attractScreens;
}

QCoro::Task<RemoteAttractScreen> ContentStore::createAttractScreen(QString name, QString orientation, qint64 width,
                                                                   qint64 height, std::optional<QString> backgroundColor,
                                                                   std::optional<QString> backgroundVideoUrl,
                                                                   std::optional<bool> liveView) {
    const AnyEncodable body(
        CreateAttractScreenRequest{name, orientation, width, height, backgroundColor, backgroundVideoUrl, liveView});
    const QString token = requireToken();
    const AttractScreenEnvelope answer =
        co_await client().request<AttractScreenEnvelope>(contentScreensPath, QStringLiteral("POST"), std::nullopt, body, token);
    co_return answer.attractScreen;
}

QCoro::Task<void> ContentStore::deleteAttractScreen(QString id) {
    const QString token = requireToken();
    co_await client().request<OKFlag>(itemPath(contentScreensPath, id), QStringLiteral("DELETE"), std::nullopt, std::nullopt,
                                      token);
}

QCoro::Task<QString> ContentStore::uploadAttractScreenAsset(QString id, UploadBody data, QString mimeType) {
    const QByteArray answer = co_await sendUpload(itemPath(contentScreensPath, id, QStringLiteral("/upload")), {},
                                                  std::move(data), mimeType.toUtf8(),
                                                  QStringLiteral("Couldn't upload that file."));
    co_return AttractScreenUploadResponse::fromJson(Json::parseObject(answer)).url;
}

QCoro::Task<void> ContentStore::setAttractScreenVideo(QString id, QString url) {
    const AnyEncodable body(UpdateAttractScreenVideoRequest{url});
    const QString token = requireToken();
    co_await client().request<AttractScreenEnvelope>(itemPath(contentScreensPath, id), QStringLiteral("PATCH"), std::nullopt,
                                                     body, token);
}

QCoro::Task<void> ContentStore::setAttractScreenImage(QString id, QString url, qint64 width, qint64 height) {
    const AttractImageElement element =
        AttractImageElement::fullCanvasImage(url, width, height, QDateTime::currentDateTimeUtc());
    const AnyEncodable body(UpdateAttractScreenElementsRequest{{element}});
    const QString token = requireToken();
    co_await client().request<AttractScreenEnvelope>(itemPath(contentScreensPath, id), QStringLiteral("PATCH"), std::nullopt,
                                                     body, token);
}

QCoro::Task<ContentStore::AttractLibraryResponse> ContentStore::fetchAttractLibrary(QString orientation) {
    const APIClient::QueryItems query{{QStringLiteral("orientation"), orientation}};
    const QString token = requireToken();
    co_return co_await client().request<AttractLibraryResponse>(QStringLiteral("device/attract-library"),
                                                                QStringLiteral("GET"), query, std::nullopt, token);
}

QCoro::Task<RemoteAttractScreen> ContentStore::useAttractLibraryVariant(QString id) {
    const AnyEncodable body(UseAttractVariantRequest{id});
    const QString token = requireToken();
    const AttractScreenEnvelope answer = co_await client().request<AttractScreenEnvelope>(
        QStringLiteral("device/attract-library/use"), QStringLiteral("POST"), std::nullopt, body, token);
    co_return answer.attractScreen;
}
