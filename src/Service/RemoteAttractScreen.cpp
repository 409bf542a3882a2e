/*
 * Converts attract-screen designs between JSON objects and plain values. A screen treats its
 * element list as one member, and the element type brings its own pair of conversions. The key
 * strings of a fromJson and its toJson have to match, since a key changed on one side only would
 * be lost on a round trip. Neither direction checks ranges here, so sizes, angles and opacity are
 * stored as the reader returns them.
 */
#include "RemoteAttractScreen.h"

#include "App/Json.h"

RemoteAttractElement RemoteAttractElement::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteAttractElement e;
    e.id = r.string(QStringLiteral("id"));
    e.kind = r.string(QStringLiteral("kind"));
    e.x = r.number(QStringLiteral("x"));
    e.y = r.number(QStringLiteral("y"));
    e.w = r.number(QStringLiteral("w"));
    e.h = r.number(QStringLiteral("h"));
    e.rotation = r.number(QStringLiteral("rotation"));
    e.opacity = r.number(QStringLiteral("opacity"));
    // The members from here on stay optional, so a caller can tell an element without the key from
    // one that has an empty string or a size of 0.
    e.src = r.optString(QStringLiteral("src"));
    e.text = r.optString(QStringLiteral("text"));
    e.fontFamily = r.optString(QStringLiteral("fontFamily"));
    e.align = r.optString(QStringLiteral("align"));
    e.style = r.optString(QStringLiteral("style"));
    e.color = r.optString(QStringLiteral("color"));
    e.fontSize = r.optNumber(QStringLiteral("fontSize"));
    e.fontWeight = r.optNumber(QStringLiteral("fontWeight"));
    return e;
}

QJsonObject RemoteAttractElement::toJson() const {
    // The optionals are handed over as they are, so it is the writer that deals with an absent
    // value.
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("x"), x)
        .set(QStringLiteral("y"), y)
        .set(QStringLiteral("w"), w)
        .set(QStringLiteral("h"), h)
        .set(QStringLiteral("rotation"), rotation)
        .set(QStringLiteral("opacity"), opacity)
        .set(QStringLiteral("src"), src)
        .set(QStringLiteral("text"), text)
        .set(QStringLiteral("fontFamily"), fontFamily)
        .set(QStringLiteral("align"), align)
        .set(QStringLiteral("style"), style)
        .set(QStringLiteral("color"), color)
        .set(QStringLiteral("fontSize"), fontSize)
        .set(QStringLiteral("fontWeight"), fontWeight)
        .object();
}

RemoteAttractScreen RemoteAttractScreen::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteAttractScreen s;
    s.id = r.string(QStringLiteral("id"));
    s.name = r.string(QStringLiteral("name"));
    s.width = r.integer(QStringLiteral("width"));
    s.height = r.integer(QStringLiteral("height"));
    s.liveView = r.boolean(QStringLiteral("liveView"));
    s.backgroundColor = r.string(QStringLiteral("backgroundColor"));
    // The plain list reader is used, not optList as in RemoteTemplate, so no default for a missing
    // list is supplied here.
    s.elements = r.list<RemoteAttractElement>(QStringLiteral("elements"));
    s.backgroundVideoUrl = r.optString(QStringLiteral("backgroundVideoUrl"));
    return s;
}

QJsonObject RemoteAttractScreen::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("width"), width)
        .set(QStringLiteral("height"), height)
        .set(QStringLiteral("liveView"), liveView)
        .set(QStringLiteral("backgroundColor"), backgroundColor)
        .set(QStringLiteral("elements"), elements)
        .set(QStringLiteral("backgroundVideoUrl"), backgroundVideoUrl)
        .object();
}
