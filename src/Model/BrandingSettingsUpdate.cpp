#include "BrandingSettingsUpdate.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"

BrandingSettingsUpdate BrandingSettingsUpdate::fromRemote(const RemoteEvent& remote) {
    BrandingSettingsUpdate b;
    b.galleryLogoUrl = remote.galleryLogoUrl;
    b.galleryHeaderColorHex = remote.galleryHeaderColorHex;
    b.galleryBackgroundColorHex = remote.galleryBackgroundColorHex;
    return b;
}

QJsonObject BrandingSettingsUpdate::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("galleryLogoUrl"), galleryLogoUrl)
        .set(QStringLiteral("galleryHeaderColorHex"), galleryHeaderColorHex)
        .set(QStringLiteral("galleryBackgroundColorHex"), galleryBackgroundColorHex)
        .object();
}

const SettingsBodyFields<BrandingSettingsUpdate>& BrandingSettingsUpdate::fields() {
    using B = BrandingSettingsUpdate;
    static const SettingsBodyFields<B> table = SettingsBodyFields<B>()
        .add(QStringLiteral("galleryLogoUrl"), &B::galleryLogoUrl)
        .add(QStringLiteral("galleryHeaderColorHex"), &B::galleryHeaderColorHex)
        .add(QStringLiteral("galleryBackgroundColorHex"), &B::galleryBackgroundColorHex);
    return table;
}
