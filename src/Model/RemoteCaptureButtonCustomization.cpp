/*
 * Reads the override of a button's caption and image and writes it as a JSON object or as text,
 * with one template listing the members for both.
 */
#include "RemoteCaptureButtonCustomization.h"

#include "Core/Json.h"
#include "Core/JsonByteWriter.h"

RemoteCaptureButtonCustomization RemoteCaptureButtonCustomization::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteCaptureButtonCustomization c;
    c.label = r.optString(QStringLiteral("label"));
    c.imageUrl = r.optString(QStringLiteral("imageUrl"));
    return c;
}

namespace {

// The members in key order.
template <typename Out>
Out& writeButtonCustomizationMembers(const RemoteCaptureButtonCustomization& customization, Out& out) {
    // QJsonObject keeps its keys sorted, so imageUrl is set before label here to give the text
    // form the same order.
    return out.set(QStringLiteral("imageUrl"), customization.imageUrl).set(QStringLiteral("label"), customization.label);
}

}  // namespace

QJsonObject RemoteCaptureButtonCustomization::toJson() const {
    Json::Writer out;
    return writeButtonCustomizationMembers(*this, out).object();
}

void RemoteCaptureButtonCustomization::writeJson(Json::ByteWriter& out) const {
    out.beginObject();
    writeButtonCustomizationMembers(*this, out).endObject();
}
