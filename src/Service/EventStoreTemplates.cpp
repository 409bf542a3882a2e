// Templates and overlay frames, the template library and packs, and the
// account's fonts.

#include "EventStore.h"

#include "Core/Json.h"
#include "Core/PathSegment.h"
#include "Model/RemoteCustomFont.h"
#include "Model/RemoteTemplatePack.h"
#include "Service/TemplateJsonPieces.h"

#include <QCoro/QCoroFuture>
#include <QNetworkReply>
#include <QPointer>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <variant>

namespace {

struct TemplateResponse {
    RemoteTemplate templ;
    static TemplateResponse fromJson(const QJsonObject& object) {
        return {Json::Reader(object).record<RemoteTemplate>(QStringLiteral("template"))};
    }
};

struct TemplateListResponse {
    QList<RemoteTemplate> templates;
    static TemplateListResponse fromJson(const QJsonObject& object) {
        return {Json::Reader(object).list<RemoteTemplate>(QStringLiteral("templates"))};
    }
};

struct TemplateOutputSizesResponse {
    QList<TemplateOutputEvent> events;
    static TemplateOutputSizesResponse fromJson(const QJsonObject& object) {
        return {Json::Reader(object).list<TemplateOutputEvent>(QStringLiteral("events"))};
    }
};

struct TemplatePackListResponse {
    QList<RemoteTemplatePack> packs;
    static TemplatePackListResponse fromJson(const QJsonObject& object) {
        return {Json::Reader(object).list<RemoteTemplatePack>(QStringLiteral("packs"))};
    }
};

struct TemplatePackDetailResponse {
    RemoteTemplatePackDetail pack;
    static TemplatePackDetailResponse fromJson(const QJsonObject& object) {
        return {Json::Reader(object).record<RemoteTemplatePackDetail>(QStringLiteral("pack"))};
    }
};

struct FontListResponse {
    QList<RemoteCustomFont> fonts;
    static FontListResponse fromJson(const QJsonObject& object) {
        return {Json::Reader(object).list<RemoteCustomFont>(QStringLiteral("fonts"))};
    }
};

QString templatePath(const QString& id, const QString& suffix = QString()) {
    return QStringLiteral("device/templates/") + PathSegment::encode(id) + suffix;
}

QString packPath(const QString& id, const QString& suffix = QString()) {
    return QStringLiteral("device/template-packs/") + PathSegment::encode(id) + suffix;
}

// Built outside the coroutines (braced string lists inside them trip the compiler).
APIClient::QueryItems overlayQuery(const std::optional<QString>& type) {
    return {{QStringLiteral("overlayType"), type.value_or(QStringLiteral("any"))}};
}

APIClient::QueryItems libraryQuery(const QString& search, const QString& category, const std::optional<QString>& cursor) {
    APIClient::QueryItems query;
    if (!search.isEmpty()) query.append({QStringLiteral("search"), search});
    if (!category.isEmpty()) query.append({QStringLiteral("category"), category});
    if (cursor) query.append({QStringLiteral("cursor"), *cursor});
    return query;
}

// Started outside the coroutine: a lambda with captures as a temporary of
// a co_await expression is miscompiled (destroyed twice).
QFuture<QByteArray> encodeTemplateUpdate(RemoteTemplate templ) {
    return QtConcurrent::run([templ = std::move(templ)] {
        return encodedTemplateUpdateBody(templ);
    });
}

// The template of the answer, or the text of its decoding failure.
using DecodedTemplate = std::variant<RemoteTemplate, QString>;

QFuture<DecodedTemplate> decodeTemplateAnswer(QByteArray answer) {
    return QtConcurrent::run([answer = std::move(answer)]() -> DecodedTemplate {
        try {
            // As TemplateResponse reads it, the template's pieces at once.
            const QJsonObject template_ = Json::Reader(Json::parseObject(answer)).jsonObject(QStringLiteral("template"));
            try {
                return decodedTemplate(template_);
            } catch (const DecodingError& error) {
                throw error.within(QStringLiteral("template"));
            }
        } catch (const DecodingError& error) {
            return QString::fromUtf8(error.what());
        }
    });
}

QJsonObject packUseBody(const std::optional<QString>& eventID, const QString& templateID) {
    QJsonObject body;
    if (eventID) body.insert(QStringLiteral("eventId"), *eventID);
    body.insert(QStringLiteral("templateId"), templateID);
    return body;
}

}  // namespace

QCoro::Task<QList<RemoteTemplate>> EventStore::fetchTemplates() {
    const QString token = requireToken();
    const TemplateListResponse answer = co_await m_client->request<TemplateListResponse>(
        QStringLiteral("device/templates"), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.templates;
}

QCoro::Task<QList<RemoteTemplate>> EventStore::fetchOverlayFrames(std::optional<QString> type) {
    const QString token = requireToken();
    const APIClient::QueryItems query = overlayQuery(type);
    const TemplateListResponse answer = co_await m_client->request<TemplateListResponse>(
        QStringLiteral("device/templates"), QStringLiteral("GET"), query, std::nullopt, token);
    co_return answer.templates;
}

QCoro::Task<RemoteTemplate> EventStore::fetchTemplate(QString id) {
    const QString token = requireToken();
    const TemplateResponse answer = co_await m_client->request<TemplateResponse>(
        templatePath(id), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.templ;
}

QCoro::Task<RemoteTemplate> EventStore::createTemplate(QString name, qint64 width, qint64 height,
                                                       std::optional<QString> backgroundColor,
                                                       std::optional<QString> backgroundImageUrl,
                                                       std::optional<QList<RemoteTemplateElement>> elements,
                                                       std::optional<QString> overlayType) {
    // Read without holding up the tap that asked for the design.
    const QString token = co_await requireTokenLater();
    const CreateTemplateRequest body{name, width, height, backgroundColor, backgroundImageUrl, elements, overlayType};
    const TemplateResponse answer = co_await m_client->request<TemplateResponse>(
        QStringLiteral("device/templates"), QStringLiteral("POST"), std::nullopt, AnyEncodable(body), token);
    co_return answer.templ;
}

// A whole template is large (nine canvases of elements): its body is
// encoded, and the answer decoded, on a worker thread.
QCoro::Task<RemoteTemplate> EventStore::updateTemplate(RemoteTemplate templ) {
    const QString path = templatePath(templ.id);
    // The body is encoded on a worker while the keyring is read here.
    QFuture<QByteArray> encoding = encodeTemplateUpdate(std::move(templ));
    const QString token = requireToken();
    QPointer<EventStore> self(this);
    QByteArray body = co_await encoding;
    // The store may have gone while the body was encoded (a model saving
    // after its account closed): nothing is sent then.
    if (!self)
        throw APIError::network(APIError::Transport{QNetworkReply::OperationCanceledError,
                                                    QStringLiteral("The request was cancelled."), true});
    const QByteArray answer = co_await m_client->request<QByteArray>(path, QStringLiteral("PATCH"), std::nullopt,
                                                                     AnyEncodable::encodedJson(std::move(body)), token);
    QFuture<DecodedTemplate> decoding = decodeTemplateAnswer(answer);
    DecodedTemplate decoded = co_await decoding;
    if (const QString* failure = std::get_if<QString>(&decoded)) throw APIError::decoding(*failure);
    co_return std::get<RemoteTemplate>(std::move(decoded));
}

QCoro::Task<void> EventStore::deleteTemplate(QString id) {
    const QString token = requireToken();
    co_await m_client->request<OKResponse>(templatePath(id), QStringLiteral("DELETE"), std::nullopt, std::nullopt, token);
}

QCoro::Task<RemoteTemplate> EventStore::duplicateTemplate(RemoteTemplate source) {
    co_return co_await createTemplate(source.name + QStringLiteral(" copy"), source.width, source.height,
                                      source.backgroundColor, source.backgroundImageUrl, source.elements,
                                      source.overlayType);
}

QCoro::Task<QList<TemplateOutputEvent>> EventStore::fetchTemplateOutputSizes(QString templateID) {
    const QString token = requireToken();
    const TemplateOutputSizesResponse answer = co_await m_client->request<TemplateOutputSizesResponse>(
        templatePath(templateID, QStringLiteral("/output-sizes")), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.events;
}

QCoro::Task<TemplateLibraryPage> EventStore::fetchTemplateLibrary(QString search, QString category,
                                                                  std::optional<QString> cursor) {
    const QString token = requireToken();
    const APIClient::QueryItems query = libraryQuery(search, category, cursor);
    co_return co_await m_client->request<TemplateLibraryPage>(QStringLiteral("device/templates/library"),
                                                              QStringLiteral("GET"), query, std::nullopt, token);
}

QCoro::Task<RemoteTemplate> EventStore::useLibraryTemplate(QString id) {
    const QString token = requireToken();
    const TemplateResponse answer = co_await m_client->request<TemplateResponse>(
        QStringLiteral("device/templates/library/") + PathSegment::encode(id) + QStringLiteral("/use"),
        QStringLiteral("POST"), std::nullopt, std::nullopt, token);
    co_return answer.templ;
}

QCoro::Task<QList<RemoteTemplatePack>> EventStore::fetchTemplatePacks() {
    const QString token = requireToken();
    const TemplatePackListResponse answer = co_await m_client->request<TemplatePackListResponse>(
        QStringLiteral("device/template-packs"), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.packs;
}

QCoro::Task<RemoteTemplatePackDetail> EventStore::fetchTemplatePack(QString id) {
    const QString token = requireToken();
    const TemplatePackDetailResponse answer = co_await m_client->request<TemplatePackDetailResponse>(
        packPath(id), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.pack;
}

QCoro::Task<RemoteTemplate> EventStore::useTemplatePack(QString packID, QString eventID, QString templateID) {
    const QString token = requireToken();
    const QJsonObject body = packUseBody(eventID, templateID);
    const TemplateResponse answer = co_await m_client->request<TemplateResponse>(
        packPath(packID, QStringLiteral("/use")), QStringLiteral("POST"), std::nullopt, AnyEncodable(body), token);
    co_return answer.templ;
}

QCoro::Task<RemoteTemplate> EventStore::usePackTemplate(QString packID, QString templateID) {
    const QString token = requireToken();
    const QJsonObject body = packUseBody(std::nullopt, templateID);
    const TemplateResponse answer = co_await m_client->request<TemplateResponse>(
        packPath(packID, QStringLiteral("/use")), QStringLiteral("POST"), std::nullopt, AnyEncodable(body), token);
    co_return answer.templ;
}

QCoro::Task<QList<RemoteCustomFont>> EventStore::fetchFonts() {
    const QString token = requireToken();
    const FontListResponse answer = co_await m_client->request<FontListResponse>(
        QStringLiteral("device/fonts"), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.fonts;
}

QCoro::Task<void> EventStore::deleteFont(QString id) {
    const QString token = requireToken();
    co_await m_client->request<OKResponse>(QStringLiteral("device/fonts/") + PathSegment::encode(id),
                                           QStringLiteral("DELETE"), std::nullopt, std::nullopt, token);
}
