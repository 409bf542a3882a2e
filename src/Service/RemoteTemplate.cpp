/*
 * Converts templates and their elements between JSON and plain values. Reading a template starts
 * from a default-built one and lets the values that are present replace its defaults, so the
 * defaults are stated just once, in the member initialisers. Writing hands over every member, so a
 * default filled in on reading becomes an explicit value for the writer.
 */
#include "RemoteTemplate.h"

#include "App/Json.h"

RemoteTemplateElement RemoteTemplateElement::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.string(QStringLiteral("kind")), r.optString(QStringLiteral("fontFamily"))};
}

QJsonObject RemoteTemplateElement::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("fontFamily"), fontFamily)
        .object();
}

RemoteTemplate RemoteTemplate::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteTemplate t;
    // Read without a fallback, unlike the members below.
    t.id = r.string(QStringLiteral("id"));
    t.name = r.optString(QStringLiteral("name")).value_or(t.name);
    t.elements = r.optList<RemoteTemplateElement>(QStringLiteral("elements")).value_or(t.elements);
    t.backgroundRemovalEnabled =
        r.optBoolean(QStringLiteral("backgroundRemovalEnabled")).value_or(t.backgroundRemovalEnabled);
    t.backgroundRemovalMode =
        r.optString(QStringLiteral("backgroundRemovalMode")).value_or(t.backgroundRemovalMode);
    t.glamEnabled = r.optBoolean(QStringLiteral("glamEnabled")).value_or(t.glamEnabled);
    // value_or falls back on an absent value, not on a zero: without the key the intensity is 50,
    // while a 0 that was sent stays 0.
    t.glamIntensity = r.optInteger(QStringLiteral("glamIntensity")).value_or(t.glamIntensity);
    // This default is true, so a sender has to give an explicit false to turn it off.
    t.glamAutoTone = r.optBoolean(QStringLiteral("glamAutoTone")).value_or(t.glamAutoTone);
    t.glamBwOnly = r.optBoolean(QStringLiteral("glamBwOnly")).value_or(t.glamBwOnly);
    return t;
}

QJsonObject RemoteTemplate::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("elements"), elements)
        .set(QStringLiteral("backgroundRemovalEnabled"), backgroundRemovalEnabled)
        .set(QStringLiteral("backgroundRemovalMode"), backgroundRemovalMode)
        .set(QStringLiteral("glamEnabled"), glamEnabled)
        .set(QStringLiteral("glamIntensity"), glamIntensity)
        .set(QStringLiteral("glamAutoTone"), glamAutoTone)
        .set(QStringLiteral("glamBwOnly"), glamBwOnly)
        .object();
}
