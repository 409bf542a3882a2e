/*
 * Keeps the branding document as JSON text under one key of the store and supplies a default when
 * no usable document is there.
 */
#include "Branding.h"

#include "Store.h"

#include <QJsonDocument>

namespace Branding {

namespace {
const QString settingKey = QStringLiteral("app-branding");
}

QJsonObject current(const Store& store) {
    if (const std::optional<QString> stored = store.setting(settingKey)) {
        const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
        // Stored text that is not a JSON object also falls through to the default, so callers get
        // an object either way.
        if (document.isObject()) return document.object();
    }
    return {
        {QStringLiteral("mode"), QStringLiteral("light")},
        {QStringLiteral("showImage"), false},
        {QStringLiteral("showText"), false},
        {QStringLiteral("text"), QString()},
        {QStringLiteral("textColor"), QStringLiteral("#000000")},
        {QStringLiteral("imageSize"), 96},
        {QStringLiteral("imageSizeLight"), 96},
        {QStringLiteral("borderColorLight"), QStringLiteral("#FFFFFF")},
        {QStringLiteral("borderWidthLight"), 0},
        {QStringLiteral("cornerRadiusLight"), 0},
    };
}

// Writes the whole document without merging, so a member left out here is missing from the next
// current().
void set(Store& store, const QJsonObject& branding) {
    store.setSetting(settingKey, QString::fromUtf8(QJsonDocument(branding).toJson(QJsonDocument::Compact)));
}

}  // namespace Branding
