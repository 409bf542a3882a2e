#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One item on a template canvas: a photo slot, an image, a text or a QR code,
// as `kind` says ("photoSlot", "image", "text", "qr"). Boxes are in template
// units, origin top-left, y downwards; rotation in degrees clockwise; opacity
// in percent. Fields a kind does not use travel unchanged.
//
// Reading: `kind` is required; a missing id is invented (a new UUID text);
// the box, rotation, opacity and lock take the defaults below when missing or
// null; every other field is absent when missing or null. A value of the
// wrong JSON kind under any key fails the element.
struct RemoteTemplateElement {
    QString id;
    QString kind;
    double x = 0;
    double y = 0;
    double w = 100;
    double h = 100;
    double rotation = 0;
    double opacity = 100;
    bool locked = false;
    std::optional<bool> flipH;
    std::optional<bool> flipV;
    std::optional<qint64> slotIndex;
    std::optional<QString> shape;
    std::optional<double> radius;
    std::optional<QString> role;
    std::optional<QString> text;
    std::optional<QString> fontFamily;
    std::optional<double> fontSize;
    std::optional<double> fontWeight;
    std::optional<QString> align;
    std::optional<QString> valign;
    std::optional<double> lineHeight;
    std::optional<QString> color;
    std::optional<QString> src;
    std::optional<QString> fit;
    std::optional<QString> qrKind;
    std::optional<QString> url;
    std::optional<QString> dataUrl;

    static RemoteTemplateElement fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    // All fields; a NaN is never equal.
    bool operator==(const RemoteTemplateElement&) const = default;

    // New elements of the template editor, each with a fresh id, rotation 0,
    // opacity 100 and unlocked.
    static RemoteTemplateElement newPhotoSlot(double x, double y, double w, double h, qint64 slotIndex);
    static RemoteTemplateElement newImage(double x, double y, double w, double h, const QString& src);
    static RemoteTemplateElement newQR(double x, double y, double w, double h);
    static RemoteTemplateElement newText(double x, double y, double w, double h);
};
