// The account's sticker sets beside the shared library's: the list,
// creation, deletion, and filling a set from a ZIP archive of pictures.

#include "AccountContent.h"
#include "ContentStore.h"
#include "MediaFiles.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include <QJsonArray>
#include <QUuid>

#include <sys/stat.h>
#include <zip.h>

#include <memory>

namespace StickerSetRoutesDetail {

using namespace ServiceHelpers;

const QString setKind = QStringLiteral("sticker-set");
const QString librarySetKind = QStringLiteral("library-sticker-set");
constexpr qsizetype zipLimit = 64 * 1024 * 1024;
constexpr zip_int64_t entryLimit = 500;
constexpr qint64 pictureLimit = 10 * 1024 * 1024;
constexpr qint64 unpackedLimit = 100 * 1024 * 1024;
constexpr int libraryStickerCount = 12;

HttpError badArchive(const QString& message) { return HttpError(422, message, QStringLiteral("invalid_zip")); }

QString newId(const char* prefix) {
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QJsonObject listed(QJsonObject set, bool isLibrary) {
    set.insert(QStringLiteral("isLibrary"), isLibrary);
    return set;
}

// The sticker sets of the account's events become its own, once; the first
// of them also makes the library's set of twelve when the library is empty.
void adoptEventSets(Store& store, ContentStore& content, const QString& accountId) {
    const QString key = QStringLiteral("sticker-sets-adopted:") + accountId;
    if (store.setting(key)) return;
    for (const QJsonObject& event : store.events(accountId)) {
        const QJsonObject set = event.value(QStringLiteral("stickerSet")).toObject();
        if (!set.value(QStringLiteral("id")).isString() || !set.value(QStringLiteral("name")).isString()) continue;
        const QJsonArray stickers = set.value(QStringLiteral("stickers")).toArray();
        if (!content.document(setKind, accountId, set.value(QStringLiteral("id")).toString()))
            content.put(setKind, accountId,
                        {{QStringLiteral("id"), set.value(QStringLiteral("id"))},
                         {QStringLiteral("name"), set.value(QStringLiteral("name"))},
                         {QStringLiteral("stickers"), stickers}});
        if (content.count(librarySetKind, {}) == 0 && !stickers.isEmpty()) {
            QJsonArray twelve;
            for (int i = 0; i < libraryStickerCount; ++i)
                twelve.append(QJsonObject{
                    {QStringLiteral("id"), QStringLiteral("st_lib_party_%1").arg(i + 1)},
                    {QStringLiteral("url"), stickers.at(i % stickers.size()).toObject().value(QStringLiteral("url"))}});
            content.put(librarySetKind, {},
                        {{QStringLiteral("id"), QStringLiteral("ss_lib_party_props")},
                         {QStringLiteral("name"), QStringLiteral("Party Props")},
                         {QStringLiteral("stickers"), twelve}});
        }
    }
    store.setSetting(key, QStringLiteral("yes"));
}

QJsonObject ownSet(const ContentStore& content, const QString& accountId, const QString& id) {
    if (const std::optional<QJsonObject> set = content.document(setKind, accountId, id)) return *set;
    if (content.document(librarySetKind, {}, id))
        throw HttpError(403, QStringLiteral("Library sticker sets can't be changed."), QStringLiteral("forbidden"));
    throw HttpError(404, QStringLiteral("Sticker set not found."), QStringLiteral("not_found"));
}

// Whether an entry name is one to skip quietly: folders, the archiver's
// "__MACOSX/" copies and hidden files.
bool isSkipped(const QString& name) {
    if (name.endsWith(QLatin1Char('/')) || name.startsWith(QStringLiteral("__MACOSX/"))) return true;
    return name.section(QLatin1Char('/'), -1).startsWith(QLatin1Char('.'));
}

bool isUnsafeName(const QString& name) {
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || name.contains(QLatin1Char(':'))) return true;
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// At most `limit` bytes of one entry; a 422 when it holds more or cannot be
// read (whatever size it declares).
QByteArray entryBytes(zip_t* archive, zip_uint64_t index, qint64 limit) {
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0), &zip_fclose);
    if (!file) throw badArchive(QStringLiteral("Couldn't extract that ZIP file."));
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), chunk, sizeof chunk);
        if (read < 0) throw badArchive(QStringLiteral("Couldn't extract that ZIP file."));
        if (read == 0) break;
        if (bytes.size() + read > limit) throw badArchive(QStringLiteral("A picture in the ZIP file is larger than 10 MB."));
        bytes.append(chunk, qsizetype(read));
    }
    return bytes;
}

struct Picture {
    QByteArray bytes;
    FileKind kind;
};

// The archive's PNG, JPEG, GIF and WebP pictures in archive order. Nothing
// of the archive's names is used beyond judging them.
QList<Picture> picturesOf(const QByteArray& zipBytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(zipBytes.constData(), zip_uint64_t(zipBytes.size()), 0, &error);
    if (!source) throw badArchive(QStringLiteral("Couldn't extract that ZIP file."));
    zip_t* opened = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (!opened) {
        zip_source_free(source);
        throw badArchive(QStringLiteral("That isn't a ZIP file, or it is damaged."));
    }
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(opened, &zip_discard);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > entryLimit) throw badArchive(QStringLiteral("The ZIP file holds more than 500 entries."));
    QList<Picture> pictures;
    qint64 unpacked = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* rawName = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName) throw badArchive(QStringLiteral("Couldn't extract that ZIP file."));
        const QString name = QString::fromUtf8(rawName);
        if (isUnsafeName(name)) throw badArchive(QStringLiteral("The ZIP file holds a path outside its folder."));
        if (isSymbolicLink(archive.get(), zip_uint64_t(i)))
            throw badArchive(QStringLiteral("The ZIP file holds a symbolic link."));
        if (isSkipped(name)) continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0)
            throw badArchive(QStringLiteral("Couldn't extract that ZIP file."));
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(pictureLimit))
            throw badArchive(QStringLiteral("A picture in the ZIP file is larger than 10 MB."));
        const QByteArray bytes = entryBytes(archive.get(), zip_uint64_t(i), pictureLimit);
        unpacked += bytes.size();
        if (unpacked > unpackedLimit) throw badArchive(QStringLiteral("The ZIP file unpacks to more than 100 MB."));
        if (const std::optional<FileKind> kind = imageKind(bytes)) pictures.append({bytes, *kind});
    }
    if (pictures.isEmpty()) throw badArchive(QStringLiteral("The ZIP file holds no PNG, JPEG, GIF or WebP pictures."));
    return pictures;
}

const RouteFamily stickerSetRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);

    // The account's own sets, then the library's.
    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/sticker-sets")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   adoptEventSets(store, content, accountId);
                   QJsonArray sets;
                   for (const QJsonObject& set : content.documents(setKind, accountId)) sets.append(listed(set, false));
                   for (const QJsonObject& set : content.documents(librarySetKind, {})) sets.append(listed(set, true));
                   return Reply::json(QJsonObject{{QStringLiteral("stickerSets"), sets}});
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/sticker-sets")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   adoptEventSets(store, content, accountId);
                   const QJsonObject body = request.jsonObject();
                   QJsonArray stickers;
                   const QJsonValue copying = body.value(QStringLiteral("stickers"));
                   if (!copying.isUndefined() && !copying.isNull()) {
                       if (!copying.isArray())
                           throw HttpError(400, QStringLiteral("\"stickers\" must be a list."), QStringLiteral("invalid_request"));
                       for (const QJsonValue& value : copying.toArray()) {
                           const QJsonObject sticker = value.toObject();
                           if (!sticker.value(QStringLiteral("id")).isString() || !sticker.value(QStringLiteral("url")).isString())
                               throw HttpError(400, QStringLiteral("Every sticker needs an id and a url."), QStringLiteral("invalid_request"));
                           stickers.append(QJsonObject{{QStringLiteral("id"), sticker.value(QStringLiteral("id"))},
                                                       {QStringLiteral("url"), sticker.value(QStringLiteral("url"))}});
                       }
                   }
                   const QJsonObject set{{QStringLiteral("id"), newId("ss_")},
                                         {QStringLiteral("name"), Body::requiredString(body, QStringLiteral("name"))},
                                         {QStringLiteral("stickers"), stickers}};
                   content.put(setKind, accountId, set);
                   return Reply::json(QJsonObject{{QStringLiteral("stickerSet"), listed(set, false)}});
               });

    router.add(QStringLiteral("DELETE"), Router::api(QStringLiteral("device/sticker-sets/:id")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   adoptEventSets(store, content, accountId);
                   ownSet(content, accountId, request.parameter("id"));
                   content.remove(setKind, accountId, request.parameter("id"));
                   return Reply::ok();
               });

    // The archive's pictures are added to the set, each under a new id.
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/sticker-sets/:id/upload-zip")), Access::Device,
               [&store, &content, &context](const Request& request) {
                   const QString accountId = request.session().accountId;
                   adoptEventSets(store, content, accountId);
                   QJsonObject set = ownSet(content, accountId, request.parameter("id"));
                   const QByteArray bytes = request.body();
                   requireBody(bytes);
                   const QList<Picture> pictures = picturesOf(bytes);
                   QJsonArray stickers = set.value(QStringLiteral("stickers")).toArray();
                   for (const Picture& picture : pictures) {
                       const QString media = MediaFiles::add(context, picture.bytes, picture.kind.extension,
                                                             QString::fromLatin1(picture.kind.contentType), accountId);
                       stickers.append(QJsonObject{{QStringLiteral("id"), newId("st_")}, {QStringLiteral("url"), context.mediaUrl(media)}});
                   }
                   set.insert(QStringLiteral("stickers"), stickers);
                   content.put(setKind, accountId, set);
                   return Reply::json(QJsonObject{{QStringLiteral("stickerSet"), listed(set, false)}});
               },
               zipLimit);
});

}  // namespace StickerSetRoutesDetail

void AccountContent::adoptEventStickerSets(Store& store, ContentStore& content, const QString& accountId) {
    StickerSetRoutesDetail::adoptEventSets(store, content, accountId);
}
