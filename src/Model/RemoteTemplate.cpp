#include "RemoteTemplate.h"

#include "Core/Json.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

bool isPhotoSlot(const RemoteTemplateElement& e) { return e.kind == QLatin1String("photoSlot"); }

}  // namespace

RemoteAiTemplateLayout RemoteAiTemplateLayout::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteAiTemplateLayout l;
    l.backgroundColor = r.string(QStringLiteral("backgroundColor"));
    l.backgroundImageUrl = r.optString(QStringLiteral("backgroundImageUrl"));
    l.width = r.integer(QStringLiteral("width"));
    l.height = r.integer(QStringLiteral("height"));
    l.elements = r.list<RemoteTemplateElement>(QStringLiteral("elements"));
    return l;
}

QJsonObject RemoteAiTemplateLayout::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("backgroundColor"), backgroundColor)
        .set(QStringLiteral("backgroundImageUrl"), backgroundImageUrl)
        .set(QStringLiteral("width"), width)
        .set(QStringLiteral("height"), height)
        .set(QStringLiteral("elements"), elements)
        .object();
}

RemoteTemplateBackground RemoteTemplateBackground::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.string(QStringLiteral("id")), r.string(QStringLiteral("imageUrl"))};
}

QJsonObject RemoteTemplateBackground::toJson() const {
    return Json::Writer().set(QStringLiteral("id"), id).set(QStringLiteral("imageUrl"), imageUrl).object();
}

RemoteTemplate RemoteTemplate::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteTemplate t;
    t.id = r.string(QStringLiteral("id"));
    t.name = r.optString(QStringLiteral("name")).value_or(t.name);
    t.category = r.optString(QStringLiteral("category"));
    t.overlayType = r.optString(QStringLiteral("overlayType"));
    t.width = r.optInteger(QStringLiteral("width")).value_or(t.width);
    t.height = r.optInteger(QStringLiteral("height")).value_or(t.height);
    t.printerBrand = r.optString(QStringLiteral("printerBrand"));
    t.printerModel = r.optString(QStringLiteral("printerModel"));
    t.padding = r.optString(QStringLiteral("padding")).value_or(t.padding);
    t.printTwoPerPage = r.optBoolean(QStringLiteral("printTwoPerPage")).value_or(t.printTwoPerPage);
    t.backgroundColor = r.optString(QStringLiteral("backgroundColor")).value_or(t.backgroundColor);
    t.backgroundImageUrl = r.optString(QStringLiteral("backgroundImageUrl"));
    t.elements = r.optList<RemoteTemplateElement>(QStringLiteral("elements")).value_or(t.elements);
    for (const RemoteTemplateLayoutKey& layout : remoteTemplateLayoutKeys)
        t.*layout.member = r.optRecord<RemoteAiTemplateLayout>(QString::fromLatin1(layout.key));
    t.backgroundRemovalEnabled =
        r.optBoolean(QStringLiteral("backgroundRemovalEnabled")).value_or(t.backgroundRemovalEnabled);
    t.backgroundRemovalMode =
        r.optString(QStringLiteral("backgroundRemovalMode")).value_or(t.backgroundRemovalMode);
    t.backgroundRemovalSmoothness =
        r.optInteger(QStringLiteral("backgroundRemovalSmoothness")).value_or(t.backgroundRemovalSmoothness);
    t.backgroundRemovalSensitivity =
        r.optInteger(QStringLiteral("backgroundRemovalSensitivity")).value_or(t.backgroundRemovalSensitivity);
    t.backgroundSelectionMode =
        r.optString(QStringLiteral("backgroundSelectionMode")).value_or(t.backgroundSelectionMode);
    t.backgrounds = r.optList<RemoteTemplateBackground>(QStringLiteral("backgrounds")).value_or(t.backgrounds);
    t.glamEnabled = r.optBoolean(QStringLiteral("glamEnabled")).value_or(t.glamEnabled);
    t.glamIntensity = r.optInteger(QStringLiteral("glamIntensity")).value_or(t.glamIntensity);
    t.glamAutoTone = r.optBoolean(QStringLiteral("glamAutoTone")).value_or(t.glamAutoTone);
    t.glamBwOnly = r.optBoolean(QStringLiteral("glamBwOnly")).value_or(t.glamBwOnly);
    return t;
}

QJsonObject RemoteTemplate::toJson() const {
    Json::Writer w;
    w.set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("category"), category)
        .set(QStringLiteral("overlayType"), overlayType)
        .set(QStringLiteral("width"), width)
        .set(QStringLiteral("height"), height)
        .set(QStringLiteral("printerBrand"), printerBrand)
        .set(QStringLiteral("printerModel"), printerModel)
        .set(QStringLiteral("padding"), padding)
        .set(QStringLiteral("printTwoPerPage"), printTwoPerPage)
        .set(QStringLiteral("backgroundColor"), backgroundColor)
        .set(QStringLiteral("backgroundImageUrl"), backgroundImageUrl)
        .set(QStringLiteral("elements"), elements);
    for (const RemoteTemplateLayoutKey& layout : remoteTemplateLayoutKeys)
        w.set(QString::fromLatin1(layout.key), this->*layout.member);
    return w.set(QStringLiteral("backgroundRemovalEnabled"), backgroundRemovalEnabled)
        .set(QStringLiteral("backgroundRemovalMode"), backgroundRemovalMode)
        .set(QStringLiteral("backgroundRemovalSmoothness"), backgroundRemovalSmoothness)
        .set(QStringLiteral("backgroundRemovalSensitivity"), backgroundRemovalSensitivity)
        .set(QStringLiteral("backgroundSelectionMode"), backgroundSelectionMode)
        .set(QStringLiteral("backgrounds"), backgrounds)
        .set(QStringLiteral("glamEnabled"), glamEnabled)
        .set(QStringLiteral("glamIntensity"), glamIntensity)
        .set(QStringLiteral("glamAutoTone"), glamAutoTone)
        .set(QStringLiteral("glamBwOnly"), glamBwOnly)
        .object();
}

QList<RemoteTemplateElement> RemoteTemplate::photoSlotElements() const {
    QList<RemoteTemplateElement> found;
    QSet<qint64> seen;
    for (const RemoteTemplateElement& e : elements) {
        if (!isPhotoSlot(e)) continue;
        const qint64 slot = e.slotIndex.value_or(0);
        if (seen.contains(slot)) continue;
        seen.insert(slot);
        found.append(e);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.slotIndex.value_or(0) < b.slotIndex.value_or(0);
    });
    return found;
}

bool RemoteTemplate::isTwoUpDesign() const {
    if (width <= 0 || width >= height) return false;
    QMap<qint64, QList<double>> centresBySlot;
    qsizetype count = 0;
    for (const RemoteTemplateElement& e : elements) {
        if (!isPhotoSlot(e)) continue;
        centresBySlot[e.slotIndex.value_or(-1)].append(e.x + e.w * 0.5);
        ++count;
    }
    if (count < 2 || count % 2 != 0) return false;
    const double minimumGap = 0.35 * double(width);
    for (const QList<double>& centres : std::as_const(centresBySlot)) {
        if (centres.size() != 2) return false;
        const double gap = std::fabs(centres[1] - centres[0]);
        // A NaN gap fails this test too.
        if (!(gap > minimumGap)) return false;
    }
    return true;
}
