// Colour filters: the list, cube LUT uploads, renames and deletions.

#include "ContentStore.h"

#include "Core/Json.h"

namespace {

const QString contentFiltersPath = QStringLiteral("device/filters");

}  // namespace

QCoro::Task<QList<FilterItem>> ContentStore::fetchFilters() {
    const QString token = requireToken();
    const FiltersEnvelope answer =
        co_await client().request<FiltersEnvelope>(contentFiltersPath, QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.filters;
}

QCoro::Task<FilterItem> ContentStore::uploadFilter(QString name, QByteArray cubeData) {
    const APIClient::QueryItems query{{QStringLiteral("name"), name}};
    const QByteArray answer =
        co_await sendUpload(contentFiltersPath + QStringLiteral("/upload"), query, UploadBody(std::move(cubeData)), "text/plain",
                            QStringLiteral("That doesn't look like a valid .cube LUT file."));
    co_return FilterEnvelope::fromJson(Json::parseObject(answer)).filter;
}

QCoro::Task<void> ContentStore::renameFilter(QString id, QString name) {
    const AnyEncodable body(RenameRequest{name});
    const QString token = requireToken();
    co_await client().request<FilterEnvelope>(itemPath(contentFiltersPath, id), QStringLiteral("PATCH"), std::nullopt, body,
                                              token);
}

QCoro::Task<void> ContentStore::deleteFilter(QString id) {
    const QString token = requireToken();
    co_await client().request<OKFlag>(itemPath(contentFiltersPath, id), QStringLiteral("DELETE"), std::nullopt, std::nullopt,
                                      token);
}
