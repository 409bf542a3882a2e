/*
 * Decodes an attract-screen design and the elements drawn on it from JSON. The design reads its
 * own members first and its list of elements last. Values are taken over as they come: ranges,
 * kinds and colours are not checked here.
 */
#include "RemoteAttractScreen.h"

#include "Core/Json.h"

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
    // The optional members are read without regard to the kind, so a text element may arrive
    // without text, and code that draws it must test each one.
    e.src = r.optString(QStringLiteral("src"));
    e.text = r.optString(QStringLiteral("text"));
    e.fontFamily = r.optString(QStringLiteral("fontFamily"));
    e.fontSize = r.optNumber(QStringLiteral("fontSize"));
    e.fontWeight = r.optNumber(QStringLiteral("fontWeight"));
    e.align = r.optString(QStringLiteral("align"));
    e.style = r.optString(QStringLiteral("style"));
    e.color = r.optString(QStringLiteral("color"));
    return e;
}

RemoteAttractScreen RemoteAttractScreen::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteAttractScreen s;
    // Equality compares only this id, so an edited design that keeps its id still equals the old
    // one.
    s.id = r.string(QStringLiteral("id"));
    s.name = r.string(QStringLiteral("name"));
    s.width = r.integer(QStringLiteral("width"));
    s.height = r.integer(QStringLiteral("height"));
    s.liveView = r.boolean(QStringLiteral("liveView"));
    s.backgroundColor = r.string(QStringLiteral("backgroundColor"));
    s.backgroundVideoUrl = r.optString(QStringLiteral("backgroundVideoUrl"));
    s.elements = r.list<RemoteAttractElement>(QStringLiteral("elements"));
    return s;
}
