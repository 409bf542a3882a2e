// The overlay library (by overlay type) and the photo-layout library.

#include "ContentStore.h"
#include "Demo.h"
#include "DemoMedia.h"
#include "DesignLibrary.h"
#include "Router.h"
#include "Store.h"

#include <QJsonArray>
#include <QUuid>

namespace DesignLibraryRoutesDetail {

// Seeding, listing and copying all find their documents by these two strings, so they must change
// together with whatever is already stored under them.
const QString overlayKind = QStringLiteral("overlay-design");
const QString layoutKind = QStringLiteral("layout-design");

// The designs of one kind whose variants pass `keep`, with those variants
// only, and the categories of the designs listed, in order.
template <typename Keep>
QJsonObject libraryAnswer(const ContentStore& content, const QString& kind, const QString& listKey, Keep keep) {
    QJsonArray designs;
    QStringList categories;
    for (QJsonObject design : content.documents(kind, {})) {
        // The empty variant asks `keep` about the design as a whole. A filter that looks at
        // variants must answer true to it, or the design is dropped before its variants are tried.
        if (!keep(design, QJsonObject())) continue;
        QJsonArray variants;
        for (const QJsonValue& variant : design.value(QStringLiteral("variants")).toArray())
            if (keep(design, variant.toObject())) variants.append(variant);
        // This comes before the category is collected, so a category is listed only if at least
        // one of its designs is. With square layouts alone, the 1200 x 1800 strip design drops out
        // here, but "Classic" stays through the square variant of the basic design.
        if (variants.isEmpty()) continue;
        // `design` is the loop's own copy, so narrowing its variants leaves the stored document as
        // it was.
        design.insert(QStringLiteral("variants"), variants);
        designs.append(design);
        const QString category = design.value(QStringLiteral("category")).toString();
        // Categories keep the order in which they first turn up; a design without one is still
        // listed.
        if (!category.isEmpty() && !categories.contains(category)) categories.append(category);
    }
    return {{listKey, designs}, {QStringLiteral("categories"), QJsonArray::fromStringList(categories)}};
}

// `photos` slots in one column, or in each half of a strip page.
QJsonArray photoSlots(int width, int height, int photos, bool strip) {
    // The trailing underscore avoids Qt's `slots` keyword macro.
    QJsonArray slots_;
    const int columns = strip ? 2 : 1;
    // For a 1200 x 1800 strip with 3 photos, a column is 600 wide, so slots start at x 48 and 648
    // and are 504 wide. They start at y 90, 558 and 1026, 468 apart and 414 high, which ends the
    // last at 1440 and leaves the bottom fifth of the page free. The gap is a fixed 3% of the
    // height, so the slot height falls to zero at 26 photos.
    const double column = double(width) / columns;
    // Both columns count `slotIndex` from 0, so the halves of a strip repeat the same photo
    // numbers, while the ids stay distinct, as in slot0_1 and slot1_1. With no photos the inner
    // loop never runs, and neither does its division by `photos`.
    for (int c = 0; c < columns; ++c)
        for (int i = 0; i < photos; ++i)
            slots_.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("slot%1_%2").arg(c).arg(i)},
                                      {QStringLiteral("kind"), QStringLiteral("photoSlot")},
                                      {QStringLiteral("x"), c * column + column * 0.08},
                                      {QStringLiteral("y"), height * 0.05 + i * (height * 0.78 / photos)},
                                      {QStringLiteral("w"), column * 0.84},
                                      {QStringLiteral("h"), height * 0.78 / photos - height * 0.03},
                                      {QStringLiteral("slotIndex"), i}});
    return slots_;
}

// A picture and photo slots are alternatives: with an address the elements start empty and the
// picture becomes the background, without one the slots are laid out from the size.
QJsonObject variant(const QString& id, const QString& label, int width, int height, const QString& imageUrl, int photos = 0,
                    bool strip = false) {
    QJsonObject v{{QStringLiteral("id"), id},          {QStringLiteral("label"), label},
                  {QStringLiteral("width"), width},    {QStringLiteral("height"), height},
                  {QStringLiteral("elements"), imageUrl.isEmpty() ? photoSlots(width, height, photos, strip) : QJsonArray()}};
    if (!imageUrl.isEmpty()) v.insert(QStringLiteral("backgroundImageUrl"), imageUrl);
    // This is the number of photos per column, so a three-photo strip says 3 although it has six
    // slots.
    if (photos > 0) v.insert(QStringLiteral("photos"), photos);
    return v;
}

// An empty category or overlay type is left out of the document. Readers get "" for a missing key,
// which is how a design without a type matches the request for photo frames.
QJsonObject design(const QString& id, const QString& name, const QString& category, const QJsonArray& variants,
                   const QString& overlayType = {}) {
    QJsonObject d{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("variants"), variants}};
    if (!category.isEmpty()) d.insert(QStringLiteral("category"), category);
    if (!overlayType.isEmpty()) d.insert(QStringLiteral("overlayType"), overlayType);
    return d;
}

// Frames for photos, for 360 clips and animated 360 clips; layouts of one,
// two and four photos, square and not.
void seedLibraries(ServiceContext& context, ContentStore& content) {
    const std::optional<Store::Account> demo = context.store.accountByEmail(Demo::email);
    // The overlay count stands for both libraries: once one overlay design is stored, neither is
    // seeded again. Without the demo account there are no media addresses to build on, so nothing
    // is written.
    if (!demo || content.count(overlayKind, {}) > 0) return;
    const QHash<QString, QString> media = DemoMedia::addresses(context, demo->id);
    // A missing key gives an empty address, and the variants made from it then have neither a
    // background picture nor slots.
    const QString frame = media.value(QStringLiteral("png"));
    const QString movie = media.value(QString::fromLatin1(DemoMedia::overlayMovieKey));
    // See-through frames drawn from their background picture.
    const auto seeThrough = [&frame](const QString& id, const QString& label, int w, int h) {
        QJsonObject v = variant(id, label, w, h, frame);
        // overlayCopy hands this value on; without it, the copied template would fall back to
        // white and cover what lies behind the frame.
        v.insert(QStringLiteral("backgroundColor"), QStringLiteral("transparent"));
        return v;
    };
    // A 360 still: the picture is its one image element (URL-only rows take it).
    const auto still = [&frame, &seeThrough](const QString& id, const QString& label, int w, int h) {
        QJsonObject v = seeThrough(id, label, w, h);
        // Replaces the empty array set by `variant`. The background address stays in place beside
        // it and names the same picture.
        v.insert(QStringLiteral("elements"),
                 QJsonArray{QJsonObject{{QStringLiteral("id"), id + QStringLiteral("_image")},
                                        {QStringLiteral("kind"), QStringLiteral("image")},
                                        {QStringLiteral("x"), 0},
                                        {QStringLiteral("y"), 0},
                                        {QStringLiteral("w"), w},
                                        {QStringLiteral("h"), h},
                                        {QStringLiteral("src"), frame}}});
        return v;
    };
    // A 360 animated design: a see-through PNG-in-MOV loop.
    const auto animated = [&movie, &seeThrough](const QString& id, const QString& label, int w, int h) {
        QJsonObject v = seeThrough(id, label, w, h);
        // The still frame remains as the background picture next to the movie address.
        v.insert(QStringLiteral("movUrl"), movie);
        return v;
    };
    // The first two designs have no overlay type and so count as photo frames. The last has no
    // category, so a list of "360-animated" designs comes with an empty category list.
    const QJsonObject overlays[] = {
        design(QStringLiteral("ovl_gold_frame"), QStringLiteral("Gold Frame"), QStringLiteral("Wedding"),
               {seeThrough(QStringLiteral("ovl_gold_portrait"), QStringLiteral("Portrait"), 1080, 1920),
                seeThrough(QStringLiteral("ovl_gold_landscape"), QStringLiteral("Landscape"), 1920, 1080),
                seeThrough(QStringLiteral("ovl_gold_square"), QStringLiteral("Square"), 1080, 1080)}),
        design(QStringLiteral("ovl_party_border"), QStringLiteral("Party Border"), QStringLiteral("Party"),
               {seeThrough(QStringLiteral("ovl_party_portrait"), QStringLiteral("Portrait"), 1080, 1920),
                seeThrough(QStringLiteral("ovl_party_landscape"), QStringLiteral("Landscape"), 1920, 1080)}),
        design(QStringLiteral("ovl_spin_banner"), QStringLiteral("Spin Banner"), QStringLiteral("Party"),
               {still(QStringLiteral("ovl_spin_portrait"), QStringLiteral("Portrait"), 1080, 1920),
                still(QStringLiteral("ovl_spin_square"), QStringLiteral("Square"), 1080, 1080)},
               QStringLiteral("360")),
        design(QStringLiteral("ovl_spin_sparkle"), QStringLiteral("Sparkle Loop"), {},
               {animated(QStringLiteral("ovl_sparkle_portrait"), QStringLiteral("Portrait"), 1080, 1920)},
               QStringLiteral("360-animated")),
    };
    for (const QJsonObject& d : overlays) content.put(overlayKind, {}, d);
    // The empty address makes `variant` lay out photo slots. Only the strip has two columns; the
    // four photos of lay_grid stand in one column, each 1512 x 297 pixels.
    const QJsonObject layouts[] = {
        design(QStringLiteral("lay_basic"), QStringLiteral("Basic"), QStringLiteral("Classic"),
               {variant(QStringLiteral("lay_basic_portrait"), QStringLiteral("4x6"), 1200, 1800, {}, 1),
                variant(QStringLiteral("lay_basic_square"), QStringLiteral("Square"), 1500, 1500, {}, 1)}),
        design(QStringLiteral("lay_classic_strip"), QStringLiteral("Classic 2x6"), QStringLiteral("Classic"),
               {variant(QStringLiteral("lay_classic_2x6"), QStringLiteral("Classic 2x6"), 1200, 1800, {}, 3, true)}),
        design(QStringLiteral("lay_grid"), QStringLiteral("Square grid"), QStringLiteral("Modern"),
               {variant(QStringLiteral("lay_grid_square"), QStringLiteral("Square"), 1800, 1800, {}, 4)}),
    };
    for (const QJsonObject& d : layouts) content.put(layoutKind, {}, d);
}

const RouteFamily designLibraryRoutes([](Router& router, ServiceContext& context) {
    // The handlers below hold this reference, so the content store must live as long as they can
    // be called. Seeding runs before the routes are added, so requests find the demo designs in
    // place.
    ContentStore& content = ContentStore::of(context);
    seedLibraries(context, content);

    // No type (or "") lists the photo frames; "360" and "360-animated" the
    // frames of those clips.
    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/overlay-library")), Access::Device,
               [&content](const Request& request) {
                   const QString type = request.query().queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded);
                   return Reply::json(libraryAnswer(content, overlayKind, QStringLiteral("overlays"),
                                                    [&type](const QJsonObject& design, const QJsonObject&) {
                                                        // The variant is ignored, so a matching design keeps
                                                        // all its variants. The comparison is exact: "360"
                                                        // does not bring in "360-animated".
                                                        return design.value(QStringLiteral("overlayType")).toString() == type;
                                                    }));
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/layout-library")), Access::Device,
               [&content](const Request& request) {
                   // Any value other than "1", such as "true", lists every layout.
                   const bool squareOnly =
                       request.query().queryItemValue(QStringLiteral("squareOnly")) == QLatin1String("1");
                   return Reply::json(libraryAnswer(
                       content, layoutKind, QStringLiteral("layouts"),
                       [squareOnly](const QJsonObject&, const QJsonObject& variant) {
                           // The empty variant is the question about the whole design and has to
                           // pass. After that, 1500 x 1500 stays and 1200 x 1800 goes.
                           if (!squareOnly || variant.isEmpty()) return true;
                           return variant.value(QStringLiteral("width")).toInt() == variant.value(QStringLiteral("height")).toInt();
                       }));
               });
});

}  // namespace DesignLibraryRoutesDetail

// Searches all variants of all designs and takes the first match, so variant ids must be unique
// across the library and not just within their design. The template takes the design's name; the
// variant's label is not used.
std::optional<QJsonObject> DesignLibrary::overlayCopy(const ContentStore& content, const QString& variantId,
                                                      const QString& overlayType) {
    for (const QJsonObject& design : content.documents(DesignLibraryRoutesDetail::overlayKind, {})) {
        for (const QJsonValue& value : design.value(QStringLiteral("variants")).toArray()) {
            const QJsonObject v = value.toObject();
            if (v.value(QStringLiteral("id")).toString() != variantId) continue;
            // Id128 writes the UUID as 32 hex digits without braces or dashes, and the first 12
            // are kept. Each call makes a new id, so copying one variant twice gives two separate
            // templates.
            QJsonObject templ{{QStringLiteral("id"), QStringLiteral("tpl_") + QUuid::createUuid().toString(QUuid::Id128).left(12)},
                              {QStringLiteral("name"), design.value(QStringLiteral("name")).toString()},
                              {QStringLiteral("width"), v.value(QStringLiteral("width"))},
                              {QStringLiteral("height"), v.value(QStringLiteral("height"))},
                              {QStringLiteral("backgroundColor"),
                               v.value(QStringLiteral("backgroundColor")).toString(QStringLiteral("#FFFFFF"))},
                              {QStringLiteral("elements"), v.value(QStringLiteral("elements")).toArray()}};
            // A missing key is not a string, so a variant without a picture gives a template
            // without this key instead of one holding an empty value.
            if (v.value(QStringLiteral("backgroundImageUrl")).isString())
                templ.insert(QStringLiteral("backgroundImageUrl"), v.value(QStringLiteral("backgroundImageUrl")));
            // The type comes from the caller and is not compared with the design's own.
            if (!overlayType.isEmpty()) templ.insert(QStringLiteral("overlayType"), overlayType);
            return templ;
        }
    }
    return std::nullopt;
}

// The same first-match search as overlayCopy, among the layouts. The photo slots come across in
// `elements`, the background is white whatever the variant says, and no picture address is copied.
std::optional<QJsonObject> DesignLibrary::layoutCopy(const ContentStore& content, const QString& variantId) {
    for (const QJsonObject& design : content.documents(DesignLibraryRoutesDetail::layoutKind, {})) {
        for (const QJsonValue& value : design.value(QStringLiteral("variants")).toArray()) {
            const QJsonObject v = value.toObject();
            if (v.value(QStringLiteral("id")).toString() != variantId) continue;
            return QJsonObject{{QStringLiteral("id"), QStringLiteral("tpl_") + QUuid::createUuid().toString(QUuid::Id128).left(12)},
                               {QStringLiteral("name"), design.value(QStringLiteral("name")).toString()},
                               {QStringLiteral("width"), v.value(QStringLiteral("width"))},
                               {QStringLiteral("height"), v.value(QStringLiteral("height"))},
                               {QStringLiteral("backgroundColor"), QStringLiteral("#FFFFFF")},
                               {QStringLiteral("elements"), v.value(QStringLiteral("elements")).toArray()}};
        }
    }
    return std::nullopt;
}
