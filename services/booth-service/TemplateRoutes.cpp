// The account's templates and overlay frames, design uploads, the template
// library and template packs.

#include "ContentStore.h"
#include "DesignLibrary.h"
#include "EventDocument.h"
#include "MediaFiles.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "SlotDetection.h"
#include "Store.h"

#include <QJsonArray>
#include <QUuid>

namespace {

using namespace ServiceHelpers;

// Templates are read and written under an account's id. Library templates and packs are read
// without one, because they are shared by the accounts.
const QString templateKind = QStringLiteral("template");
const QString libraryKind = QStringLiteral("library-template");
const QString packKind = QStringLiteral("template-pack");
// Both limits are in bytes, 25 MiB and 5 MiB. They are passed as the last argument of the upload
// and PATCH routes; the other routes here give no limit of their own.
constexpr qsizetype designLimit = 25 * 1024 * 1024;
constexpr qsizetype templateBodyLimit = 5 * 1024 * 1024;

// The template's optional members: a PATCH that sends one as null removes it.
const char* const removableKeys[] = {"category",
                                     "overlayType",
                                     "printerBrand",
                                     "printerModel",
                                     "backgroundImageUrl",
                                     "aiPortraitLayout",
                                     "aiLandscapeLayout",
                                     "gifPortraitLayout",
                                     "gifLandscapeLayout",
                                     "boomerangPortraitLayout",
                                     "boomerangLandscapeLayout",
                                     "videoPortraitLayout",
                                     "videoLandscapeLayout"};
// The removable members that hold a whole canvas. A new layout key belongs in both lists: missing
// here, its value would be stored without checkLayout(); missing above, a null would be stored
// instead of removing the member.
const char* const layoutKeys[] = {"aiPortraitLayout",        "aiLandscapeLayout",        "gifPortraitLayout",
                                  "gifLandscapeLayout",      "boomerangPortraitLayout",  "boomerangLandscapeLayout",
                                  "videoPortraitLayout",     "videoLandscapeLayout"};
constexpr int libraryPageSize = 12;

// Id128 gives 32 hexadecimal digits without dashes, and the first 12 are kept, so an id is 16
// characters long. Those digits come before the UUID's version digit and are all random, 48 bits
// in total.
QString newTemplateId() { return QStringLiteral("tpl_") + QUuid::createUuid().toString(QUuid::Id128).left(12); }

Reply templateAnswer(const QJsonObject& templ) { return Reply::json(QJsonObject{{QStringLiteral("template"), templ}}); }

// Throws rather than returning an empty result, so a handler can use the template directly, or
// call this only to make sure that the account has it.
QJsonObject findTemplate(const ContentStore& content, const QString& accountId, const QString& id) {
    const std::optional<QJsonObject> templ = content.document(templateKind, accountId, id);
    if (!templ) throw HttpError(404, QStringLiteral("Template not found."), QStringLiteral("not_found"));
    return *templ;
}

// A template's members as the app reads them; `changes` may not alter the id
// and must keep each member's JSON kind.
QJsonObject checkedTemplate(const QJsonObject& templ) {
    // An absent member and a null both pass, which lets a PATCH send only some members and use
    // null for removal. QJsonValue has one number type, Double, so 1.5 passes as a width here; the
    // whole-number ranges are checked elsewhere with requiredInteger().
    const auto kind = [&templ](const char* key, QJsonValue::Type type) {
        const QJsonValue value = templ.value(QString::fromLatin1(key));
        if (!value.isUndefined() && !value.isNull() && value.type() != type)
            throw HttpError(400, QStringLiteral("\"%1\" has the wrong type.").arg(QString::fromLatin1(key)),
                            QStringLiteral("invalid_request"));
    };
    kind("name", QJsonValue::String);
    kind("width", QJsonValue::Double);
    kind("height", QJsonValue::Double);
    kind("backgroundColor", QJsonValue::String);
    kind("backgroundImageUrl", QJsonValue::String);
    kind("elements", QJsonValue::Array);
    kind("overlayType", QJsonValue::String);
    // toArray() gives an empty list when the member is absent or null, so a PATCH without elements
    // skips this loop.
    for (const QJsonValue& element : templ.value(QStringLiteral("elements")).toArray()) {
        if (!element.isObject() || !element.toObject().value(QStringLiteral("kind")).isString())
            throw HttpError(400, QStringLiteral("Every element needs a kind."), QStringLiteral("invalid_request"));
    }
    // The template comes back unchanged, which lets a caller put the check straight into the
    // argument of a put().
    return templ;
}

// Builds the error but leaves the throw to the caller, so the place where control leaves stays
// visible in each check.
HttpError invalid(const QString& message) { return HttpError(400, message, QStringLiteral("invalid_request")); }

// One per-mode canvas as the app reads it: an object with a text
// background colour, a whole width and height from 1 to 20,000 and a list
// of elements that each have a text kind.
void checkLayout(const QString& key, const QJsonValue& value) {
    // A null is refused here too, so a caller that accepts null as a removal has to filter it out
    // first, as checkedChanges() does.
    if (!value.isObject()) throw invalid(QStringLiteral("\"%1\" must be an object.").arg(key));
    const QJsonObject layout = value.toObject();
    if (!layout.value(QStringLiteral("backgroundColor")).isString())
        throw invalid(QStringLiteral("\"%1.backgroundColor\" must be text.").arg(key));
    // The returned numbers are not needed; the calls are here for their range check.
    requiredInteger(layout, QStringLiteral("width"), 1, 20000);
    requiredInteger(layout, QStringLiteral("height"), 1, 20000);
    const QJsonValue elements = layout.value(QStringLiteral("elements"));
    if (!elements.isArray()) throw invalid(QStringLiteral("\"%1.elements\" must be a list.").arg(key));
    for (const QJsonValue& element : elements.toArray()) {
        if (!element.isObject() || !element.toObject().value(QStringLiteral("kind")).isString())
            throw invalid(QStringLiteral("Every element needs a kind."));
    }
}

// The background removal members as the booth reads them: a flag, two
// texts, two whole numbers from 0 to 20 and a list of backgrounds, each with
// a text id and image address.
void checkBackgroundRemoval(const QJsonObject& changes) {
    const auto wrong = [](const char* key) {
        return invalid(QStringLiteral("\"%1\" has the wrong type.").arg(QString::fromLatin1(key)));
    };
    // Presence goes by the key, so a null counts as sent. The flag, the two texts and the list are
    // then refused as null, unlike the template's removable members, where null is a request to
    // remove.
    const auto present = [&changes](const char* key) { return changes.contains(QString::fromLatin1(key)); };
    const auto value = [&changes](const char* key) { return changes.value(QString::fromLatin1(key)); };
    if (present("backgroundRemovalEnabled") && !value("backgroundRemovalEnabled").isBool())
        throw wrong("backgroundRemovalEnabled");
    for (const char* key : {"backgroundRemovalMode", "backgroundSelectionMode"})
        if (present(key) && !value(key).isString()) throw wrong(key);
    for (const char* key : {"backgroundRemovalSmoothness", "backgroundRemovalSensitivity"})
        if (present(key)) requiredInteger(changes, QString::fromLatin1(key), 0, 20);
    if (present("backgrounds")) {
        if (!value("backgrounds").isArray()) throw wrong("backgrounds");
        for (const QJsonValue& entry : value("backgrounds").toArray()) {
            // toObject() on something that is not an object gives an empty object instead of
            // failing, so it can come before the isObject() test in the condition below.
            const QJsonObject background = entry.toObject();
            if (!entry.isObject() || !background.value(QStringLiteral("id")).isString() ||
                !background.value(QStringLiteral("imageUrl")).isString())
                throw invalid(QStringLiteral("Every background needs a text id and imageUrl."));
        }
    }
}

// A PATCH body: the template's checks, a whole width and height from 1 to
// 20,000 when sent, and every layout sent (null aside) a readable canvas.
QJsonObject checkedChanges(const QJsonObject& changes) {
    // Called for what it throws; its return value is the same object. It runs first, so width and
    // height are already known to be numbers, null or absent further down.
    checkedTemplate(changes);
    checkBackgroundRemoval(changes);
    for (const char* key : {"width", "height"}) {
        const QString name = QString::fromLatin1(key);
        // Narrows what the kind check let through: 1200 passes, while 1200.5, 0 and 20001 are
        // numbers too but lie outside the rule.
        if (changes.contains(name) && !changes.value(name).isNull()) requiredInteger(changes, name, 1, 20000);
    }
    for (const char* key : layoutKeys) {
        const QString name = QString::fromLatin1(key);
        // A null layout is passed over because the PATCH handler turns it into a removal.
        if (changes.contains(name) && !changes.value(name).isNull()) checkLayout(name, changes.value(name));
    }
    return changes;
}

// The account's events keep copies of their templates: a change of the
// template reaches those copies too.
void updateEventCopies(Store& store, const QString& accountId, const QJsonObject& templ) {
    const QString id = templ.value(QStringLiteral("id")).toString();
    // Each event is a copy taken from the returned list, so it can be edited in the loop; the
    // stored document changes only through replaceEvent().
    for (QJsonObject event : store.events(accountId)) {
        QJsonArray templates = event.value(QStringLiteral("templates")).toArray();
        bool changed = false;
        for (qsizetype i = 0; i < templates.size(); ++i) {
            // An entry kept as a bare id holds no copy to refresh, so it is left alone. The loop
            // runs on after a match, so an event that lists the template twice has both copies
            // replaced.
            if (!templates.at(i).isObject() || templates.at(i).toObject().value(QStringLiteral("id")).toString() != id)
                continue;
            // The copy is replaced whole, not merged: whatever the event's copy held that differs
            // from the account's template is gone afterwards.
            templates.replace(i, templ);
            changed = true;
        }
        // Events that do not hold the template are not written, so a change costs one write for
        // each event that does.
        if (!changed) continue;
        event.insert(QStringLiteral("templates"), templates);
        store.replaceEvent(accountId, event);
    }
}

// The account's template, or the copy one of its events holds (the demo's
// event templates), which then becomes the account's own.
QJsonObject findOrAdoptTemplate(const Store& store, ContentStore& content, const QString& accountId, const QString& id) {
    // The account's own template wins over the event copies, so an older copy inside an event
    // cannot replace it.
    if (const std::optional<QJsonObject> templ = content.document(templateKind, accountId, id)) return *templ;
    // The search follows the order of the account's events and stops at the first copy. Should
    // other events hold differing copies, a PATCH levels them afterwards through
    // updateEventCopies().
    for (const QJsonObject& event : store.events(accountId))
        for (const QJsonValue& entry : event.value(QStringLiteral("templates")).toArray())
            if (entry.isObject() && entry.toObject().value(QStringLiteral("id")).toString() == id) {
                // Stored under the id it already has, so the copies in the events still match it
                // by id. This happens during the lookup: the adopted template stays with the
                // account even if the caller then refuses the request.
                content.put(templateKind, accountId, entry.toObject());
                return entry.toObject();
            }
    // Reached when neither the account nor its events have the template. The lookup then fails
    // once more and throws the same 404 as the other routes.
    return findTemplate(content, accountId, id);
}

bool isRemovable(const QString& key) {
    for (const char* removable : removableKeys)
        if (key == QLatin1String(removable)) return true;
    return false;
}

// Whether an event shows the template: one of its print templates (kept as
// template objects, or as ids), or one of its overlay frames.
bool eventUsesTemplate(const QJsonObject& event, const QString& templateId) {
    for (const QJsonValue& entry : event.value(QStringLiteral("templates")).toArray()) {
        const QString id = entry.isObject() ? entry.toObject().value(QStringLiteral("id")).toString() : entry.toString();
        if (id == templateId) return true;
    }
    for (const char* key : {"gifOverlayTemplateId", "boomerangOverlayTemplateId", "videoOverlayTemplateId"}) {
        // A frame member that is absent, null or not a text means that no frame is set, and cannot
        // count as a match.
        const QJsonValue id = event.value(QString::fromLatin1(key));
        if (id.isString() && id.toString() == templateId) return true;
    }
    return false;
}

// A copy of a library or pack template as the account's own.
QJsonObject accountCopy(QJsonObject templ) {
    // insert() overwrites the source's id, and as the parameter is taken by value, the shared
    // document keeps its own. Using the same design twice therefore gives two independent
    // templates.
    templ.insert(QStringLiteral("id"), newTemplateId());
    return templ;
}

bool matchesOverlayType(const QJsonObject& templ, const std::optional<QString>& wanted) {
    const QJsonValue type = templ.value(QStringLiteral("overlayType"));
    if (!wanted) return !type.isString();                       // print templates
    if (*wanted == QLatin1String("any")) return type.isString();  // every overlay frame
    // The comparison is exact, including case. A template without the member reads as an empty
    // text here, so a filter that is present but empty also matches print templates, while a
    // missing filter is handled above.
    return type.toString() == *wanted;
}

// A pack as listed: its templates stay in the list only to be counted.
QJsonObject packSummary(const QJsonObject& pack) {
    QJsonObject summary;
    // Members not named here are held back from the list and are seen only through the pack's own
    // route. A member the pack lacks stays absent instead of appearing as null.
    for (const char* key : {"id", "name", "category", "coverImageUrl", "templates"})
        if (pack.contains(QString::fromLatin1(key))) summary.insert(QString::fromLatin1(key), pack.value(QString::fromLatin1(key)));
    return summary;
}

const RouteFamily templateRoutes([](Router& router, ServiceContext& context) {
    // The handlers below keep references to these objects, and the upload handler to the context
    // as well, so all three must outlive the router's handlers.
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);

    // The library first: its literal path wins over ":id".
    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/templates/library")), Access::Device,
               [&content](const Request& request) {
                   const QUrlQuery query = request.query();
                   // Trimmed before the emptiness test, so a search made only of blanks filters
                   // nothing out.
                   const QString search = query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
                   const QString category = query.queryItemValue(QStringLiteral("category"), QUrl::FullyDecoded);
                   qsizetype start = 0;
                   // The cursor is an offset into the filtered list, not into the library. It fits
                   // only the search and category it was given for, so a client has to repeat both
                   // when asking for the next page.
                   if (query.hasQueryItem(QStringLiteral("cursor"))) {
                       const QString cursor = query.queryItemValue(QStringLiteral("cursor"), QUrl::FullyDecoded);
                       // An empty cursor is accepted as the first page. For other text
                       // toLongLong() sets the flag itself, to false when it is not a number or
                       // does not fit.
                       bool ok = cursor.isEmpty();
                       if (!cursor.isEmpty()) start = cursor.toLongLong(&ok);
                       // A negative offset parses well but would index before the start of the
                       // list, so it is refused like text that is not a number.
                       if (!ok || start < 0)
                           throw HttpError(400, QStringLiteral("Unknown cursor."), QStringLiteral("invalid_cursor"));
                   }
                   // The whole library is filtered before a page is cut, because the offset and
                   // the test for a further page both need the full list of matches.
                   QJsonArray matching;
                   for (const QJsonObject& templ : content.documents(libraryKind, {})) {
                       if (!search.isEmpty() && !templ.value(QStringLiteral("name")).toString().contains(search, Qt::CaseInsensitive))
                           continue;
                       // The category must match exactly, unlike the name search, which finds part
                       // of a name in either case.
                       if (!category.isEmpty() && templ.value(QStringLiteral("category")).toString() != category) continue;
                       matching.append(templ);
                   }
                   QJsonObject answer{{QStringLiteral("templates"), QJsonArray()}};
                   QJsonArray page;
                   // An offset beyond the last match gives an empty page and a null cursor, not an
                   // error.
                   for (qsizetype i = start; i < matching.size() && page.size() < libraryPageSize; ++i) page.append(matching.at(i));
                   answer.insert(QStringLiteral("templates"), page);
                   // With 30 matches the first page answers "12" and the second "24"; the third
                   // starts at 24, holds 6, and as 30 is not below 30 it answers null, which ends
                   // the paging.
                   const qsizetype next = start + page.size();
                   answer.insert(QStringLiteral("nextCursor"),
                                 next < matching.size() ? QJsonValue(QString::number(next)) : QJsonValue(QJsonValue::Null));
                   return Reply::json(answer);
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/templates/library/:id/use")), Access::Device,
               [&content](const Request& request) {
                   const std::optional<QJsonObject> source = content.document(libraryKind, {}, request.parameter("id"));
                   // A variant of the photo-layout library is used the same way.
                   const std::optional<QJsonObject> layout =
                       source ? std::nullopt : DesignLibrary::layoutCopy(content, request.parameter("id"));
                   if (!source && !layout) throw HttpError(404, QStringLiteral("Template not found."), QStringLiteral("not_found"));
                   // The layout library is asked only when the first lookup finds nothing, and the
                   // 404 above covers both failing, so exactly one of the two is set here. Only
                   // the library template needs accountCopy(); the other already comes as a copy
                   // and is stored as given.
                   const QJsonObject copy = source ? accountCopy(*source) : *layout;
                   content.put(templateKind, request.session().accountId, copy);
                   return templateAnswer(copy);
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/templates")), Access::Device,
               [&content](const Request& request) {
                   const QUrlQuery query = request.query();
                   std::optional<QString> overlayType;
                   // Whether the parameter was sent is kept apart from its value, because
                   // matchesOverlayType() reads a missing filter as a request for print templates.
                   if (query.hasQueryItem(QStringLiteral("overlayType")))
                       overlayType = query.queryItemValue(QStringLiteral("overlayType"), QUrl::FullyDecoded);
                   QJsonArray templates;
                   for (const QJsonObject& templ : content.documents(templateKind, request.session().accountId))
                       if (matchesOverlayType(templ, overlayType)) templates.append(templ);
                   return Reply::json(QJsonObject{{QStringLiteral("templates"), templates}});
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/templates")), Access::Device,
               [&content](const Request& request) {
                   const QJsonObject body = request.jsonObject();
                   // A copy of an overlay-library design for the overlay type given.
                   if (body.contains(QStringLiteral("copyFromLibraryId"))) {
                       // This branch returns before the members of a new template are read, so a
                       // body that names a library design needs no name, width or height.
                       const std::optional<QJsonObject> copy = DesignLibrary::overlayCopy(
                           content, Body::requiredString(body, QStringLiteral("copyFromLibraryId")),
                           Body::optionalString(body, QStringLiteral("overlayType")).value_or(QString()));
                       if (!copy) throw HttpError(404, QStringLiteral("Library design not found."), QStringLiteral("not_found"));
                       content.put(templateKind, request.session().accountId, *copy);
                       return templateAnswer(*copy);
                   }
                   // Built member by member, so anything else in the body is dropped, including an
                   // id or the layouts. A PATCH, by contrast, stores the further keys it is sent.
                   QJsonObject templ;
                   templ.insert(QStringLiteral("id"), newTemplateId());
                   const QString name = Body::requiredString(body, QStringLiteral("name")).trimmed();
                   // The name was trimmed first, so one made only of blanks becomes "Untitled" as
                   // well.
                   templ.insert(QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Untitled") : name);
                   templ.insert(QStringLiteral("width"), requiredInteger(body, QStringLiteral("width"), 1, 20000));
                   templ.insert(QStringLiteral("height"), requiredInteger(body, QStringLiteral("height"), 1, 20000));
                   templ.insert(QStringLiteral("backgroundColor"),
                                Body::optionalString(body, QStringLiteral("backgroundColor")).value_or(QStringLiteral("#FFFFFF")));
                   if (const auto url = Body::optionalString(body, QStringLiteral("backgroundImageUrl")))
                       templ.insert(QStringLiteral("backgroundImageUrl"), *url);
                   // Anything but a list, a missing member included, becomes an empty list here
                   // and is not refused; the kinds of the elements in a real list are checked just
                   // before storing.
                   templ.insert(QStringLiteral("elements"), body.value(QStringLiteral("elements")).isArray()
                                                                ? body.value(QStringLiteral("elements"))
                                                                : QJsonValue(QJsonArray()));
                   if (const auto type = Body::optionalString(body, QStringLiteral("overlayType")))
                       templ.insert(QStringLiteral("overlayType"), *type);
                   // The check runs while the argument is evaluated, so if it throws, put() is not
                   // reached and no template is created.
                   content.put(templateKind, request.session().accountId, checkedTemplate(templ));
                   return templateAnswer(templ);
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/templates/:id")), Access::Device,
               [&content](const Request& request) {
                   return templateAnswer(findTemplate(content, request.session().accountId, request.parameter("id")));
               });

    router.add(QStringLiteral("PATCH"), Router::api(QStringLiteral("device/templates/:id")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   // Looks in the events as well, so a template known only from an event's copy
                   // can be edited. The GET and DELETE routes do not, and answer 404 for it until
                   // it has been adopted.
                   QJsonObject templ = findOrAdoptTemplate(store, content, accountId, request.parameter("id"));
                   // The whole body is checked before the first member is merged, so one bad
                   // member means that none of the changes are stored.
                   const QJsonObject changes = checkedChanges(request.jsonObject());
                   // An unchanged id is accepted, so a client may send back the complete template
                   // it has read. A different one would store the result under another id and
                   // leave the event copies unmatched.
                   if (changes.contains(QStringLiteral("id")) && changes.value(QStringLiteral("id")) != templ.value(QStringLiteral("id")))
                       throw HttpError(422, QStringLiteral("\"id\" cannot be changed."), QStringLiteral("invalid_field"));
                   for (auto it = changes.begin(); it != changes.end(); ++it) {
                       // Members are replaced whole, with no merging inside them: a change to one
                       // element means sending the complete list of elements, and the same goes
                       // for a layout.
                       if (it.value().isNull() && isRemovable(it.key())) templ.remove(it.key());
                       else templ.insert(it.key(), it.value());
                   }
                   content.put(templateKind, accountId, templ);
                   // Passes on the merged template, not only the changes, because the event copies
                   // are replaced as a whole.
                   updateEventCopies(store, accountId, templ);
                   return templateAnswer(templ);
               },
               templateBodyLimit);

    router.add(QStringLiteral("DELETE"), Router::api(QStringLiteral("device/templates/:id")), Access::Device,
               [&content](const Request& request) {
                   // remove() reports whether the account had the template, which saves a separate
                   // lookup. Copies inside events are not touched, so a later PATCH with the same
                   // id can adopt the template again from one of them.
                   if (!content.remove(templateKind, request.session().accountId, request.parameter("id")))
                       throw HttpError(404, QStringLiteral("Template not found."), QStringLiteral("not_found"));
                   return Reply::ok();
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/templates/:id/output-sizes")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const QString templateId = request.parameter("id");
                   // Called for its 404 alone. It tells an unknown template from one that no event
                   // uses, which answers with an empty list.
                   findTemplate(content, accountId, templateId);
                   // A size the event does not set is the event default.
                   const QString defaultSize = QStringLiteral("rect720p");
                   QJsonArray events;
                   for (const QJsonObject& event : store.events(accountId)) {
                       if (!eventUsesTemplate(event, templateId)) continue;
                       // toString() with a default also covers a size stored as null or as
                       // something other than text, not only a missing one.
                       events.append(QJsonObject{
                           {QStringLiteral("id"), event.value(QStringLiteral("id"))},
                           {QStringLiteral("name"), event.value(QStringLiteral("name"))},
                           {QStringLiteral("gifOutputSize"), event.value(QStringLiteral("gifOutputSize")).toString(defaultSize)},
                           {QStringLiteral("videoOutputSize"), event.value(QStringLiteral("videoOutputSize")).toString(defaultSize)}});
                   }
                   return Reply::json(QJsonObject{{QStringLiteral("events"), events}});
               });

    // A design image or video for a template. With "detectSlots=1" a PNG's
    // see-through holes come back as its photo slots; other designs have none.
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/templates/:id/upload")), Access::Device,
               [&content, &context](const Request& request) {
                   const QString accountId = request.session().accountId;
                   // Comes before the bytes are examined or kept, so no media file is added for a
                   // template the account does not have. The template itself is not changed here:
                   // the client gets the address and can set it with a PATCH.
                   findTemplate(content, accountId, request.parameter("id"));
                   const QByteArray bytes = request.body();
                   requireBody(bytes);
                   const bool video = request.query().queryItemValue(QStringLiteral("video")) == QLatin1String("1");
                   // The kind is worked out from the bytes, not from a header of the request. The
                   // "video" flag only picks which family is accepted, so an image sent with
                   // video=1 gets the 415.
                   const std::optional<FileKind> kind = video ? videoKind(bytes) : imageKind(bytes);
                   if (!kind)
                       throw HttpError(415, video ? QStringLiteral("The design must be an MP4, QuickTime or WebM video.")
                                                  : QStringLiteral("The design must be a PNG, JPEG, GIF or WebP image."),
                                       QStringLiteral("unsupported_media_type"));
                   // The video flag wins when both are set. The answer carries "detectedSlots"
                   // either way, as an empty list when no detection was asked for.
                   const bool detect = !video && request.query().queryItemValue(QStringLiteral("detectSlots")) == QLatin1String("1");
                   // Extension and content type both come from the kind found in the bytes, so the
                   // stored file and the type it is recorded with agree.
                   const QString id = MediaFiles::add(context, bytes, kind->extension, QString::fromLatin1(kind->contentType), accountId);
                   return Reply::json(QJsonObject{{QStringLiteral("url"), context.mediaUrl(id)},
                                                  {QStringLiteral("detectedSlots"),
                                                   detect ? SlotDetection::detectedSlots(bytes) : QJsonArray()}});
               },
               designLimit);

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/template-packs")), Access::Device,
               [&content](const Request&) {
                   QJsonArray packs;
                   for (const QJsonObject& pack : content.documents(packKind, {})) packs.append(packSummary(pack));
                   return Reply::json(QJsonObject{{QStringLiteral("packs"), packs}});
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/template-packs/:id")), Access::Device,
               [&content](const Request& request) {
                   const std::optional<QJsonObject> pack = content.document(packKind, {}, request.parameter("id"));
                   if (!pack) throw HttpError(404, QStringLiteral("Pack not found."), QStringLiteral("not_found"));
                   return Reply::json(QJsonObject{{QStringLiteral("pack"), *pack}});
               });

    // Copies one of the pack's templates into the account; with an event,
    // the copy is also added to that event's templates.
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/template-packs/:id/use")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const std::optional<QJsonObject> pack = content.document(packKind, {}, request.parameter("id"));
                   if (!pack) throw HttpError(404, QStringLiteral("Pack not found."), QStringLiteral("not_found"));
                   const QJsonObject body = request.jsonObject();
                   const QString templateId = Body::requiredString(body, QStringLiteral("templateId"));
                   const std::optional<QString> eventId = Body::optionalString(body, QStringLiteral("eventId"));
                   std::optional<QJsonObject> event;
                   // The event and the pack's template are both looked up before anything is
                   // stored, so a lookup that fails leaves no stray copy in the account.
                   if (eventId) event = findEvent(store, accountId, *eventId);
                   std::optional<QJsonObject> source;
                   // The loop does not stop at a match, so if a pack held two templates with the
                   // same id, the later one would be used.
                   for (const QJsonValue& templ : pack->value(QStringLiteral("templates")).toArray())
                       if (templ.toObject().value(QStringLiteral("id")).toString() == templateId) source = templ.toObject();
                   if (!source)
                       throw HttpError(404, QStringLiteral("The pack has no such template."), QStringLiteral("not_found"));
                   const QJsonObject copy = accountCopy(*source);
                   content.put(templateKind, accountId, copy);
                   if (event) {
                       // An event without templates starts from an empty list. Otherwise the
                       // entries already there keep their places and the copy goes last, so two
                       // templates become three.
                       QJsonArray templates = event->value(QStringLiteral("templates")).toArray();
                       // The event receives the copy with its new id, the same one the account's
                       // template has. That shared id is how updateEventCopies() later finds this
                       // entry when the template is changed.
                       templates.append(copy);
                       store.replaceEvent(accountId, EventDocument::merged(*event, {{QStringLiteral("templates"), templates}}));
                   }
                   return templateAnswer(copy);
               });
});

}  // namespace
