#include "RemoteTemplateElement.h"

#include "Core/Json.h"
#include "Core/UuidText.h"

namespace {

RemoteTemplateElement fresh(const QString& kind, double x, double y, double w, double h) {
    RemoteTemplateElement e;
    e.id = uuidText(QUuid::createUuid());
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    return e;
}

}  // namespace

RemoteTemplateElement RemoteTemplateElement::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteTemplateElement e;
    e.kind = r.string(QStringLiteral("kind"));
    if (auto id = r.optString(QStringLiteral("id")))
        e.id = *id;
    else
        e.id = uuidText(QUuid::createUuid());
    e.x = r.optNumber(QStringLiteral("x")).value_or(e.x);
    e.y = r.optNumber(QStringLiteral("y")).value_or(e.y);
    e.w = r.optNumber(QStringLiteral("w")).value_or(e.w);
    e.h = r.optNumber(QStringLiteral("h")).value_or(e.h);
    e.rotation = r.optNumber(QStringLiteral("rotation")).value_or(e.rotation);
    e.opacity = r.optNumber(QStringLiteral("opacity")).value_or(e.opacity);
    e.locked = r.optBoolean(QStringLiteral("locked")).value_or(e.locked);
    e.flipH = r.optBoolean(QStringLiteral("flipH"));
    e.flipV = r.optBoolean(QStringLiteral("flipV"));
    e.slotIndex = r.optInteger(QStringLiteral("slotIndex"));
    e.shape = r.optString(QStringLiteral("shape"));
    e.radius = r.optNumber(QStringLiteral("radius"));
    e.role = r.optString(QStringLiteral("role"));
    e.text = r.optString(QStringLiteral("text"));
    e.fontFamily = r.optString(QStringLiteral("fontFamily"));
    e.fontSize = r.optNumber(QStringLiteral("fontSize"));
    e.fontWeight = r.optNumber(QStringLiteral("fontWeight"));
    e.align = r.optString(QStringLiteral("align"));
    e.valign = r.optString(QStringLiteral("valign"));
    e.lineHeight = r.optNumber(QStringLiteral("lineHeight"));
    e.color = r.optString(QStringLiteral("color"));
    e.src = r.optString(QStringLiteral("src"));
    e.fit = r.optString(QStringLiteral("fit"));
    e.qrKind = r.optString(QStringLiteral("qrKind"));
    e.url = r.optString(QStringLiteral("url"));
    e.dataUrl = r.optString(QStringLiteral("dataUrl"));
    return e;
}

QJsonObject RemoteTemplateElement::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("x"), x)
        .set(QStringLiteral("y"), y)
        .set(QStringLiteral("w"), w)
        .set(QStringLiteral("h"), h)
        .set(QStringLiteral("rotation"), rotation)
        .set(QStringLiteral("opacity"), opacity)
        .set(QStringLiteral("locked"), locked)
        .set(QStringLiteral("flipH"), flipH)
        .set(QStringLiteral("flipV"), flipV)
        .set(QStringLiteral("slotIndex"), slotIndex)
        .set(QStringLiteral("shape"), shape)
        .set(QStringLiteral("radius"), radius)
        .set(QStringLiteral("role"), role)
        .set(QStringLiteral("text"), text)
        .set(QStringLiteral("fontFamily"), fontFamily)
        .set(QStringLiteral("fontSize"), fontSize)
        .set(QStringLiteral("fontWeight"), fontWeight)
        .set(QStringLiteral("align"), align)
        .set(QStringLiteral("valign"), valign)
        .set(QStringLiteral("lineHeight"), lineHeight)
        .set(QStringLiteral("color"), color)
        .set(QStringLiteral("src"), src)
        .set(QStringLiteral("fit"), fit)
        .set(QStringLiteral("qrKind"), qrKind)
        .set(QStringLiteral("url"), url)
        .set(QStringLiteral("dataUrl"), dataUrl)
        .object();
}

RemoteTemplateElement RemoteTemplateElement::newPhotoSlot(double x, double y, double w, double h,
                                                          qint64 slotIndex) {
    RemoteTemplateElement e = fresh(QStringLiteral("photoSlot"), x, y, w, h);
    e.slotIndex = slotIndex;
    e.flipH = false;
    e.flipV = false;
    e.shape = QStringLiteral("rect");
    e.radius = 0.0;
    return e;
}

RemoteTemplateElement RemoteTemplateElement::newImage(double x, double y, double w, double h,
                                                      const QString& src) {
    RemoteTemplateElement e = fresh(QStringLiteral("image"), x, y, w, h);
    e.src = src;
    e.flipH = false;
    e.flipV = false;
    e.fit = QStringLiteral("cover");
    return e;
}

RemoteTemplateElement RemoteTemplateElement::newQR(double x, double y, double w, double h) {
    RemoteTemplateElement e = fresh(QStringLiteral("qr"), x, y, w, h);
    e.qrKind = QStringLiteral("photos");
    e.url = QString();
    return e;
}

RemoteTemplateElement RemoteTemplateElement::newText(double x, double y, double w, double h) {
    RemoteTemplateElement e = fresh(QStringLiteral("text"), x, y, w, h);
    e.role = QStringLiteral("heading");
    e.text = QStringLiteral("Text");
    e.fontFamily = QStringLiteral("system");
    e.fontSize = 32.0;
    e.fontWeight = 600.0;
    e.align = QStringLiteral("center");
    e.valign = QStringLiteral("middle");
    e.lineHeight = 1.2;
    e.color = QStringLiteral("#000000");
    return e;
}
