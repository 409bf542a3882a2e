/*
 * Builds the branding save body from an event and encodes it. Both encoders go through the one
 * table in fields(), so object and bytes share the same keys.
 */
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

QJsonObject BrandingSettingsUpdate::toJson() const { return fields().toJson(*this); }

QByteArray BrandingSettingsUpdate::toJsonBytes() const { return fields().toJsonBytes(*this); }

// The table is built on the first call and shared by later ones. A new member needs a line here
// and one in fromRemote; without the line here it would be compared by operator== but not encoded.
const SettingsBodyFields<BrandingSettingsUpdate>& BrandingSettingsUpdate::fields() {
    using B = BrandingSettingsUpdate;
    // Every field travels: this table is the body's encoding too.
    static const SettingsBodyFields<B> table = SettingsBodyFields<B>()
        .add(QStringLiteral("galleryLogoUrl"), &B::galleryLogoUrl)
        .add(QStringLiteral("galleryHeaderColorHex"), &B::galleryHeaderColorHex)
        .add(QStringLiteral("galleryBackgroundColorHex"), &B::galleryBackgroundColorHex);
    return table;
}
