// The account's templates and the template library.

#include "ContentStore.h"

namespace {

const QString contentTemplatesPath = QStringLiteral("device/templates");

}  // namespace

QCoro::Task<QList<RemoteTemplate>> ContentStore::fetchTemplates() {
    const QString token = requireToken();
    const TemplatesEnvelope answer = co_await client().request<TemplatesEnvelope>(
        contentTemplatesPath, QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.templates;
}

QCoro::Task<RemoteTemplate> ContentStore::createTemplate(QString name, qint64 width, qint64 height) {
    const AnyEncodable body(CreateTemplateRequest{name, width, height});
    const QString token = requireToken();
    const TemplateEnvelope answer =
        co_await client().request<TemplateEnvelope>(contentTemplatesPath, QStringLiteral("POST"), std::nullopt, body, token);
    co_return answer.templ;
}

QCoro::Task<void> ContentStore::deleteTemplate(QString id) {
    const QString token = requireToken();
    co_await client().request<OKFlag>(itemPath(contentTemplatesPath, id), QStringLiteral("DELETE"), std::nullopt, std::nullopt,
                                      token);
}

QCoro::Task<std::pair<QList<RemoteTemplate>, std::optional<QString>>> ContentStore::fetchLibraryTemplates(
    QString search, std::optional<QString> cursor) {
    APIClient::QueryItems query;
    if (!search.isEmpty()) query.append({QStringLiteral("search"), search});
    if (cursor) query.append({QStringLiteral("cursor"), *cursor});
    std::optional<APIClient::QueryItems> items;
    if (!query.isEmpty()) items = query;
    const QString token = requireToken();
    const LibraryTemplatesEnvelope answer = co_await client().request<LibraryTemplatesEnvelope>(
        QStringLiteral("device/templates/library"), QStringLiteral("GET"), items, std::nullopt, token);
    co_return std::make_pair(answer.templates, answer.nextCursor);
}

QCoro::Task<RemoteTemplate> ContentStore::useLibraryTemplate(QString id) {
    const AnyEncodable body(EmptyEncodable{});
    const QString token = requireToken();
    const TemplateEnvelope answer = co_await client().request<TemplateEnvelope>(
        itemPath(QStringLiteral("device/templates/library"), id, QStringLiteral("/use")), QStringLiteral("POST"),
        std::nullopt, body, token);
    co_return answer.templ;
}

QCoro::Task<RemoteTemplate> ContentStore::updateTemplateBackgroundRemoval(QString id,
                                                                          TemplateBackgroundRemovalUpdate update) {
    const AnyEncodable body(update);
    const QString token = requireToken();
    const TemplateEnvelope answer = co_await client().request<TemplateEnvelope>(
        itemPath(contentTemplatesPath, id), QStringLiteral("PATCH"), std::nullopt, body, token);
    co_return answer.templ;
}
