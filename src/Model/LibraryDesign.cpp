/*
 * Decodes the overlay and layout library answers, reading each design and its variants through a
 * Json::Reader. Layouts can also be read from raw bytes, which tries the sliced decoder first and
 * falls back to the ordinary whole-document path.
 */
#include "Model/LibraryDesign.h"

#include "Core/Json.h"
#include "Core/JsonSlicedList.h"

LibraryDesign LibraryDesign::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    LibraryDesign d;
    d.name = r.string(QStringLiteral("name"));
    d.category = r.optString(QStringLiteral("category"));
    d.categories = r.optStringList(QStringLiteral("categories"));
    d.variants = r.list<LibraryVariant>(QStringLiteral("variants"));
    return d;
}

QString LibraryDesign::id() const {
    // An absent category and an empty one give the same id, so both read "|Floral" for the name
    // "Floral".
    return category.value_or(QString()) + QLatin1Char('|') + name;
}

OverlayLibraryResponse OverlayLibraryResponse::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    OverlayLibraryResponse out;
    out.overlays = r.list<LibraryDesign>(QStringLiteral("overlays"));
    out.categories = r.stringList(QStringLiteral("categories"));
    return out;
}

LayoutLibraryResponse LayoutLibraryResponse::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    LayoutLibraryResponse out;
    out.layouts = r.list<LibraryDesign>(QStringLiteral("layouts"));
    out.categories = r.stringList(QStringLiteral("categories"));
    return out;
}

LayoutLibraryResponse LayoutLibraryResponse::fromBytes(const QByteArray& bytes) {
    // An empty result means the sliced route did not apply; control then drops to the whole parse
    // below.
    if (auto sliced = JsonSlicedList::decodeText<LibraryDesign>(bytes, QLatin1StringView("layouts"),
                                                               &LibraryDesign::fromJson)) {
        LayoutLibraryResponse out;
        out.layouts = std::move(sliced->records);
        // The slices yield only the designs, so the categories are read from the outline that
        // comes back with them.
        out.categories = Json::Reader(sliced->outline).stringList(QStringLiteral("categories"));
        return out;
    }
    return fromJson(Json::parseObject(bytes));
}
