// The account's attract screens (creation, background, elements, media,
// deletion) and the attract library of ready-made video designs.

#include "ContentStore.h"
#include "Demo.h"
#include "DemoMedia.h"
#include "MediaFiles.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include <QJsonArray>
#include <QSet>
#include <QUuid>

namespace AttractScreenRoutesDetail {

using namespace ServiceHelpers;

// Stores two kinds of documents: screens under the account that owns them, and library albums
// under an empty account id, which makes them common to all accounts. Registering the routes first
// seeds the library, then adds handlers that load a screen or album, check or change the JSON and
// put the whole document back. Uploads go to the media files and only return an address, which the
// app puts into a screen with a later request. Using a library variant copies its values into a
// new screen of the account.
const QString screenKind = QStringLiteral("attract-screen");
const QString albumKind = QStringLiteral("attract-album");
// 100 MiB, or 104,857,600 bytes. Only the upload route passes it to the router; the other routes
// here name no limit of their own.
constexpr qsizetype mediaLimit = 100 * 1024 * 1024;

// Builds the 400 refusal without throwing it, so callers write "throw invalid(...)".
HttpError invalid(const QString& message) { return HttpError(400, message, QStringLiteral("invalid_request")); }

Reply screenAnswer(const QJsonObject& screen) { return Reply::json(QJsonObject{{QStringLiteral("attractScreen"), screen}}); }

// The lookup takes the account id along with the screen id, so a screen held under another account
// gets the same 404 as an unknown id. The result is a copy: changes to it count only after a put.
QJsonObject findScreen(const ContentStore& content, const QString& accountId, const QString& id) {
    const std::optional<QJsonObject> screen = content.document(screenKind, accountId, id);
    if (!screen) throw HttpError(404, QStringLiteral("Attract screen not found."), QStringLiteral("not_found"));
    return *screen;
}

QString newScreenId() { return QStringLiteral("as_") + QUuid::createUuid().toString(QUuid::Id128).left(12); }

// The elements of a PATCH, each as the app reads it back.
QJsonArray checkedElements(const QJsonValue& value) {
    // A missing value is refused like any other that is not an array. An empty array passes, which
    // is how a PATCH clears a screen's elements.
    if (!value.isArray()) throw invalid(QStringLiteral("\"elements\" must be a list."));
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject object = element.toObject();
        // toObject() turns a non-object into an empty object, so the lookups below are harmless
        // for an entry such as 5 or null, and isObject() marks it unreadable.
        bool readable = element.isObject() && object.value(QStringLiteral("id")).isString() &&
                        object.value(QStringLiteral("kind")).isString();
        // isDouble() holds for whole JSON numbers as well as fractions, but not for numbers sent
        // as text: "x": 12 passes and "x": "12" does not.
        for (const char* key : {"x", "y", "w", "h", "rotation", "opacity"})
            readable = readable && object.value(QString::fromLatin1(key)).isDouble();
        if (!readable)
            throw invalid(QStringLiteral("Every element needs an id, a kind, x, y, w, h, rotation and opacity."));
    }
    // The list goes back as it came, so further members of an element, beyond those checked here,
    // are kept with the screen.
    return value.toArray();
}

// The library's albums with only the variants of one orientation; albums
// left without any are not listed.
QJsonObject libraryAnswer(const ContentStore& content, const QString& orientation) {
    QJsonArray albums;
    QStringList categories;
    // The loop takes each album by value because its variant list is replaced below; the stored
    // album keeps both orientations.
    for (QJsonObject album : content.documents(albumKind, {})) {
        QJsonArray variants;
        for (const QJsonValue& variant : album.value(QStringLiteral("variants")).toArray())
            if (variant.toObject().value(QStringLiteral("orientation")).toString() == orientation) variants.append(variant);
        // Skipping before the category is read keeps out categories that would have no album to
        // show in this orientation.
        if (variants.isEmpty()) continue;
        album.insert(QStringLiteral("variants"), variants);
        albums.append(album);
        const QString category = album.value(QStringLiteral("category")).toString();
        // An album without a category is still listed but adds no entry here. Categories appear
        // once each, in the order their first album comes.
        if (!category.isEmpty() && !categories.contains(category)) categories.append(category);
    }
    return {{QStringLiteral("albums"), albums}, {QStringLiteral("categories"), QJsonArray::fromStringList(categories)}};
}

// Returns the variant together with its album, since a new screen takes its name from the album
// and its size and video from the variant. The search goes through the albums in order and stops
// at the first match; an unknown id gives nullopt.
std::optional<std::pair<QJsonObject, QJsonObject>> findVariant(const ContentStore& content, const QString& variantId) {
    for (const QJsonObject& album : content.documents(albumKind, {}))
        for (const QJsonValue& variant : album.value(QStringLiteral("variants")).toArray())
            if (variant.toObject().value(QStringLiteral("id")).toString() == variantId)
                return std::make_pair(album, variant.toObject());
    return std::nullopt;
}

// Two albums, each in both orientations with a clip of its own per
// variant; one without a category.
void seedLibrary(ServiceContext& context, ContentStore& content) {
    const std::optional<Store::Account> demo = context.store.accountByEmail(Demo::email);
    // The clips are looked up among the demo account's media, so without that account nothing is
    // seeded. Any album already present also stops the seeding, which keeps a later start from
    // writing the library again.
    if (!demo || content.count(albumKind, {}) > 0) return;
    const QHash<QString, QString> media = DemoMedia::addresses(context, demo->id);
    const auto variant = [&media](const QString& album, const QString& id, const QString& label, const QString& orientation,
                                  int width, int height, bool hasText) {
        // The video address is looked up by a name built from album and orientation, such as
        // "attract-glow-portrait". A name missing from the hash yields an empty string, not an
        // error.
        return QJsonObject{{QStringLiteral("id"), id},         {QStringLiteral("label"), label},
                           {QStringLiteral("orientation"), orientation}, {QStringLiteral("width"), width},
                           {QStringLiteral("height"), height}, {QStringLiteral("hasText"), hasText},
                           {QStringLiteral("videoUrl"), media.value(QStringLiteral("attract-%1-%2").arg(album, orientation))}};
    };
    const QString glow = QStringLiteral("glow");
    const QString confetti = QStringLiteral("confetti");
    // The empty account id must match the one used by libraryAnswer, findVariant and the count
    // above, or the album would not be found.
    content.put(albumKind, {},
                {{QStringLiteral("id"), QStringLiteral("album_golden_glow")},
                 {QStringLiteral("name"), QStringLiteral("Golden Glow")},
                 {QStringLiteral("category"), QStringLiteral("Wedding")},
                 {QStringLiteral("variants"),
                  QJsonArray{variant(glow, QStringLiteral("var_glow_portrait"), QStringLiteral("Portrait"), QStringLiteral("portrait"), 1080, 1920, true),
                             variant(glow, QStringLiteral("var_glow_landscape"), QStringLiteral("Landscape"), QStringLiteral("landscape"), 1920, 1080, true)}}});
    // With no "category" key, this album appears in the library's answer without adding to its
    // category list.
    content.put(albumKind, {},
                {{QStringLiteral("id"), QStringLiteral("album_confetti")},
                 {QStringLiteral("name"), QStringLiteral("Confetti")},
                 {QStringLiteral("variants"),
                  QJsonArray{variant(confetti, QStringLiteral("var_confetti_portrait"), QStringLiteral("Portrait, no text"), QStringLiteral("portrait"), 1080, 1920, false),
                             variant(confetti, QStringLiteral("var_confetti_landscape"), QStringLiteral("Landscape, no text"), QStringLiteral("landscape"), 1920, 1080, false)}}});
}

const RouteFamily attractScreenRoutes([](Router& router, ServiceContext& context) {
    ContentStore& content = ContentStore::of(context);
    // Runs while the routes are being registered, ahead of the handlers that read the library.
    seedLibrary(context, content);

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/attract-screens")), Access::Device,
               [&content](const Request& request) {
                   const QJsonObject body = request.jsonObject();
                   // All required values are read while this object is built, before the put
                   // below, so a body refused here leaves no half-made screen behind.
                   QJsonObject screen{{QStringLiteral("id"), newScreenId()},
                                      {QStringLiteral("name"), Body::requiredString(body, QStringLiteral("name"))},
                                      {QStringLiteral("orientation"), Body::requiredString(body, QStringLiteral("orientation"))},
                                      {QStringLiteral("width"), requiredInteger(body, QStringLiteral("width"), 1, 20000)},
                                      {QStringLiteral("height"), requiredInteger(body, QStringLiteral("height"), 1, 20000)},
                                      {QStringLiteral("backgroundColor"),
                                       Body::optionalString(body, QStringLiteral("backgroundColor")).value_or(QStringLiteral("#000000"))},
                                      {QStringLiteral("liveView"), false},
                                      {QStringLiteral("elements"), QJsonArray()}};
                   // Without a video the key is left out altogether, the same form a PATCH
                   // produces when it removes the video.
                   if (const auto video = Body::optionalString(body, QStringLiteral("backgroundVideoUrl")))
                       screen.insert(QStringLiteral("backgroundVideoUrl"), *video);
                   const QJsonValue liveView = body.value(QStringLiteral("liveView"));
                   // A missing or null "liveView" keeps the false set above; any other value goes
                   // through requiredBoolean.
                   if (!liveView.isUndefined() && !liveView.isNull()) screen.insert(QStringLiteral("liveView"), requiredBoolean(body, QStringLiteral("liveView")));
                   content.put(screenKind, request.session().accountId, screen);
                   return screenAnswer(screen);
               });

    // Sets the background video and/or replaces the elements.
    router.add(QStringLiteral("PATCH"), Router::api(QStringLiteral("device/attract-screens/:id")), Access::Device,
               [&content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   QJsonObject screen = findScreen(content, accountId, request.parameter("id"));
                   const QJsonObject body = request.jsonObject();
                   // contains() tells a key that was not sent from one sent without a value. A
                   // body with only "elements" leaves the video alone, while a
                   // "backgroundVideoUrl" for which optionalString yields nothing removes it.
                   if (body.contains(QStringLiteral("backgroundVideoUrl"))) {
                       if (const auto video = Body::optionalString(body, QStringLiteral("backgroundVideoUrl")))
                           screen.insert(QStringLiteral("backgroundVideoUrl"), *video);
                       else
                           screen.remove(QStringLiteral("backgroundVideoUrl"));
                   }
                   // checkedElements throws before the put below, so a bad element also discards a
                   // video change sent in the same request.
                   if (body.contains(QStringLiteral("elements")))
                       screen.insert(QStringLiteral("elements"), checkedElements(body.value(QStringLiteral("elements"))));
                   content.put(screenKind, accountId, screen);
                   return screenAnswer(screen);
               });

    router.add(QStringLiteral("DELETE"), Router::api(QStringLiteral("device/attract-screens/:id")), Access::Device,
               [&content](const Request& request) {
                   // Only the screen's document is removed here; media files its addresses point
                   // to are not touched.
                   if (!content.remove(screenKind, request.session().accountId, request.parameter("id")))
                       throw HttpError(404, QStringLiteral("Attract screen not found."), QStringLiteral("not_found"));
                   return Reply::ok();
               });

    // An image or a video for a screen, its kind told from its first bytes.
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/attract-screens/:id/upload")), Access::Device,
               [&content, &context](const Request& request) {
                   const QString accountId = request.session().accountId;
                   // Called only for its 404, so that no file is stored for a screen the account
                   // does not have. The screen itself is not changed by an upload.
                   findScreen(content, accountId, request.parameter("id"));
                   const QByteArray bytes = request.body();
                   requireBody(bytes);
                   std::optional<FileKind> kind = imageKind(bytes);
                   // Has to be noted before the next line fills the same variable with a video
                   // kind; afterwards the two cases could not be told apart.
                   const bool video = !kind;
                   if (!kind) kind = videoKind(bytes);
                   if (!kind)
                       throw HttpError(415, QStringLiteral("The file must be a PNG, JPEG, GIF or WebP image or an MP4, QuickTime or WebM video."),
                                       QStringLiteral("unsupported_media_type"));
                   // The extension and content type come from the detected kind, not from anything
                   // the request claims about the file.
                   const QString id = MediaFiles::add(context, bytes, kind->extension, QString::fromLatin1(kind->contentType), accountId);
                   return Reply::json(QJsonObject{{QStringLiteral("url"), context.mediaUrl(id)},
                                                  {QStringLiteral("kind"), video ? QStringLiteral("video") : QStringLiteral("image")}});
               },
               mediaLimit);

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/attract-library")), Access::Device,
               [&content](const Request& request) {
                   const QUrlQuery query = request.query();
                   // Only a missing parameter is refused. An orientation no variant has, such as
                   // "square" with the seeded albums, gives two empty lists.
                   if (!query.hasQueryItem(QStringLiteral("orientation")))
                       throw invalid(QStringLiteral("\"orientation\" is required."));
                   return Reply::json(libraryAnswer(content, query.queryItemValue(QStringLiteral("orientation"), QUrl::FullyDecoded)));
               });

    // Makes an account screen from one library variant.
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/attract-library/use")), Access::Device,
               [&content](const Request& request) {
                   const QString variantId = Body::requiredString(request.jsonObject(), QStringLiteral("variantId"));
                   const auto found = findVariant(content, variantId);
                   if (!found) throw HttpError(404, QStringLiteral("Library design not found."), QStringLiteral("not_found"));
                   // Both names refer into found, so it has to stay alive until the screen is
                   // built.
                   const auto& [album, variant] = *found;
                   // The values are copied, so the screen no longer depends on the library. For
                   // "var_glow_portrait" this gives a screen named "Golden Glow", 1080 by 1920,
                   // with that variant's video over black and no elements.
                   const QJsonObject screen{
                       {QStringLiteral("id"), newScreenId()},
                       {QStringLiteral("name"), album.value(QStringLiteral("name")).toString()},
                       {QStringLiteral("orientation"), variant.value(QStringLiteral("orientation"))},
                       {QStringLiteral("width"), variant.value(QStringLiteral("width"))},
                       {QStringLiteral("height"), variant.value(QStringLiteral("height"))},
                       {QStringLiteral("backgroundColor"), QStringLiteral("#000000")},
                       {QStringLiteral("backgroundVideoUrl"), variant.value(QStringLiteral("videoUrl"))},
                       {QStringLiteral("liveView"), false},
                       {QStringLiteral("elements"), QJsonArray()}};
                   content.put(screenKind, request.session().accountId, screen);
                   return screenAnswer(screen);
               });
});

}  // namespace AttractScreenRoutesDetail
