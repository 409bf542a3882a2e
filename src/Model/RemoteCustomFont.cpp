/*
 * Reads a custom font's record from JSON and writes it back under the same four keys, each read as
 * a required string. The font file itself is not loaded here, only its address is kept.
 */
#include "RemoteCustomFont.h"

#include "Core/Json.h"

RemoteCustomFont RemoteCustomFont::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteCustomFont f;
    f.id = r.string(QStringLiteral("id"));
    f.name = r.string(QStringLiteral("name"));
    f.fileUrl = r.string(QStringLiteral("fileUrl"));
    f.format = r.string(QStringLiteral("format"));
    return f;
}

QJsonObject RemoteCustomFont::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("fileUrl"), fileUrl)
        .set(QStringLiteral("format"), format)
        .object();
}
