// The account's colour filters beside the shared library's: the list, cube
// LUT uploads, renames and deletions.

#include "AccountContent.h"
#include "ContentStore.h"
#include "MediaFiles.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include "Media/CubeLUTParser.h"

#include <QJsonArray>
#include <QStringDecoder>
#include <QUuid>

#include <cmath>
#include <cstring>

namespace FilterRoutesDetail {

using namespace ServiceHelpers;

const QString filterKind = QStringLiteral("filter");
const QString libraryFilterKind = QStringLiteral("library-filter");
constexpr qsizetype cubeLimit = 16 * 1024 * 1024;

HttpError unprocessable(const QString& message) { return HttpError(422, message, QStringLiteral("invalid_cube")); }

// A filter as listed: its members and whether it is the library's.
QJsonObject listed(QJsonObject filter, bool isLibrary) {
    filter.insert(QStringLiteral("isLibrary"), isLibrary);
    return filter;
}

// The filters the account's events already offer become its own, once.
void adoptEventFilters(Store& store, ContentStore& content, const QString& accountId) {
    const QString key = QStringLiteral("filters-adopted:") + accountId;
    if (store.setting(key)) return;
    for (const QJsonObject& event : store.events(accountId)) {
        for (const QJsonValue& value : event.value(QStringLiteral("filters")).toArray()) {
            QJsonObject filter = value.toObject();
            if (!filter.value(QStringLiteral("id")).isString() || !filter.value(QStringLiteral("name")).isString()) continue;
            filter.remove(QStringLiteral("isLibrary"));
            if (!content.document(filterKind, accountId, filter.value(QStringLiteral("id")).toString()))
                content.put(filterKind, accountId, filter);
        }
    }
    store.setSetting(key, QStringLiteral("yes"));
}

// The account's own filter, a 403 for one of the library's, else a 404.
QJsonObject ownFilter(const ContentStore& content, const QString& accountId, const QString& id) {
    if (const std::optional<QJsonObject> filter = content.document(filterKind, accountId, id)) return *filter;
    if (content.document(libraryFilterKind, {}, id))
        throw HttpError(403, QStringLiteral("Library filters can't be changed."), QStringLiteral("forbidden"));
    throw HttpError(404, QStringLiteral("Filter not found."), QStringLiteral("not_found"));
}

// A cube file the booth can read: UTF-8 text that the booth's own parser
// accepts (size 2 to 128, size³ rows), every value a finite number.
void checkCube(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) throw unprocessable(QStringLiteral("The cube file must be UTF-8 text."));
    const std::optional<CubeLUTParser::Cube> cube = CubeLUTParser::parse(bytes);
    if (!cube)
        throw unprocessable(QStringLiteral("That isn't a .cube LUT: it needs LUT_3D_SIZE from 2 to 128 and that size cubed rows of three numbers."));
    const qsizetype count = cube->data.size() / qsizetype(sizeof(float));
    for (qsizetype i = 0; i < count; ++i) {
        float value = 0;
        std::memcpy(&value, cube->data.constData() + i * qsizetype(sizeof(float)), sizeof(float));
        if (!std::isfinite(value)) throw unprocessable(QStringLiteral("Every value of the cube must be a finite number."));
    }
}

const RouteFamily filterRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);
    if (content.count(libraryFilterKind, {}) == 0) {
        content.put(libraryFilterKind, {},
                    {{QStringLiteral("id"), QStringLiteral("flt_lib_vivid")},
                     {QStringLiteral("name"), QStringLiteral("Vivid")},
                     {QStringLiteral("builtinKey"), QStringLiteral("vivid")}});
        content.put(libraryFilterKind, {},
                    {{QStringLiteral("id"), QStringLiteral("flt_lib_fade")},
                     {QStringLiteral("name"), QStringLiteral("Fade")},
                     {QStringLiteral("builtinKey"), QStringLiteral("fade")}});
    }

    // The account's own filters, then the library's.
    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/filters")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   adoptEventFilters(store, content, accountId);
                   QJsonArray filters;
                   for (const QJsonObject& filter : content.documents(filterKind, accountId)) filters.append(listed(filter, false));
                   for (const QJsonObject& filter : content.documents(libraryFilterKind, {})) filters.append(listed(filter, true));
                   return Reply::json(QJsonObject{{QStringLiteral("filters"), filters}});
               });

    // The literal path before ":id".
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/filters/upload")), Access::Device,
               [&store, &content, &context](const Request& request) {
                   const QString accountId = request.session().accountId;
                   adoptEventFilters(store, content, accountId);
                   const QUrlQuery query = request.query();
                   if (!query.hasQueryItem(QStringLiteral("name")))
                       throw HttpError(400, QStringLiteral("\"name\" is required."), QStringLiteral("invalid_request"));
                   const QString name = query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
                   const QByteArray bytes = request.body();
                   requireBody(bytes);
                   checkCube(bytes);
                   const QString media = MediaFiles::add(context, bytes, QStringLiteral("cube"), QStringLiteral("text/plain"), accountId);
                   const QJsonObject filter{
                       {QStringLiteral("id"), QStringLiteral("flt_") + QUuid::createUuid().toString(QUuid::Id128).left(12)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("cubeUrl"), context.mediaUrl(media)}};
                   content.put(filterKind, accountId, filter);
                   return Reply::json(QJsonObject{{QStringLiteral("filter"), listed(filter, false)}});
               },
               cubeLimit);

    router.add(QStringLiteral("PATCH"), Router::api(QStringLiteral("device/filters/:id")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   adoptEventFilters(store, content, accountId);
                   QJsonObject filter = ownFilter(content, accountId, request.parameter("id"));
                   filter.insert(QStringLiteral("name"), Body::requiredString(request.jsonObject(), QStringLiteral("name")));
                   content.put(filterKind, accountId, filter);
                   return Reply::json(QJsonObject{{QStringLiteral("filter"), listed(filter, false)}});
               });

    router.add(QStringLiteral("DELETE"), Router::api(QStringLiteral("device/filters/:id")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   adoptEventFilters(store, content, accountId);
                   ownFilter(content, accountId, request.parameter("id"));
                   content.remove(filterKind, accountId, request.parameter("id"));
                   return Reply::ok();
               });
});

}  // namespace FilterRoutesDetail

void AccountContent::adoptEventFilters(Store& store, ContentStore& content, const QString& accountId) {
    FilterRoutesDetail::adoptEventFilters(store, content, accountId);
}
