/*
 * Reads a button position from JSON and writes it either as a JSON object or as text. Both forms
 * go through one template, so their keys cannot drift apart.
 */
#include "RemoteButtonPosition.h"

#include "Core/Json.h"
#include "Core/JsonByteWriter.h"

RemoteButtonPosition RemoteButtonPosition::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteButtonPosition p;
    p.x = r.number(QStringLiteral("x"));
    p.y = r.number(QStringLiteral("y"));
    return p;
}

namespace {

// The members in key order.
template <typename Out>
Out& writeButtonPositionMembers(const RemoteButtonPosition& position, Out& out) {
    return out.set(QStringLiteral("x"), position.x).set(QStringLiteral("y"), position.y);
}

}  // namespace

QJsonObject RemoteButtonPosition::toJson() const {
    Json::Writer out;
    return writeButtonPositionMembers(*this, out).object();
}

void RemoteButtonPosition::writeJson(Json::ByteWriter& out) const {
    // The template writes members only, so the byte writer must open and close the object around
    // it.
    out.beginObject();
    writeButtonPositionMembers(*this, out).endObject();
}
