/*
 * Decodes one size of a library design and builds blank ones. Most fields go through a
 * Json::Reader, which rejects a value of the wrong kind, while the elements take a separate path
 * that swallows their failures.
 */
#include "Model/LibraryVariant.h"

#include "Core/Json.h"

#include <QJsonArray>

namespace {
// Elements are all or nothing: any element that cannot be read, or a value
// that is not a list, gives no elements rather than failing the variant.
QList<RemoteTemplateElement> libraryVariantElements(const QJsonObject& object) {
    // Read from the raw object, not the Reader, so that a wrong kind gives an empty list instead
    // of an error.
    const QJsonValue value = object.value(QStringLiteral("elements"));
    if (!value.isArray()) return {};
    const QJsonArray array = value.toArray();
    QList<RemoteTemplateElement> elements;
    elements.reserve(array.size());
    for (const QJsonValue& item : array) {
        if (!item.isObject()) return {};
        try {
            elements.append(RemoteTemplateElement::fromJson(item.toObject()));
        } catch (const DecodingError&) {
            // Elements already appended are dropped too, so a half-read design is never shown.
            return {};
        }
    }
    return elements;
}
}  // namespace

LibraryVariant LibraryVariant::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    LibraryVariant v;
    v.id = r.string(QStringLiteral("id"));
    v.width = r.optInteger(QStringLiteral("width")).value_or(0);
    v.height = r.optInteger(QStringLiteral("height")).value_or(0);
    v.label = r.optString(QStringLiteral("label"));
    // Stays optional, unlike the sizes above, so a missing count remains distinct from 0.
    v.photos = r.optInteger(QStringLiteral("photos"));
    v.elements = libraryVariantElements(object);
    v.backgroundColor = r.optString(QStringLiteral("backgroundColor"));
    v.backgroundImageUrl = r.optString(QStringLiteral("backgroundImageUrl"));
    v.movUrl = r.optString(QStringLiteral("movUrl"));
    v.webmUrl = r.optString(QStringLiteral("webmUrl"));
    return v;
}

LibraryVariant LibraryVariant::blank(const QString& id, qint64 w, qint64 h) {
    LibraryVariant v;
    v.id = id;
    v.width = w;
    v.height = h;
    v.backgroundColor = QStringLiteral("#000000");
    return v;
}
