#pragma once

#include "Model/SettingsBodyFields.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

struct RemoteEvent;

// The body of the branding tab's save, sent whole as the PATCH of the event:
// the live gallery's logo and its header and background colours ("#RRGGBB").
// The logo's address is left out when there is none.
struct BrandingSettingsUpdate {
    std::optional<QString> galleryLogoUrl;
    QString galleryHeaderColorHex = QStringLiteral("#FFFFFF");
    QString galleryBackgroundColorHex = QStringLiteral("#F5F5F5");

    // The event's values of the same-named members of the document.
    static BrandingSettingsUpdate fromRemote(const RemoteEvent& remote);
    QJsonObject toJson() const;
    // The same body as the compact JSON text a save sends.
    QByteArray toJsonBytes() const;
    bool operator==(const BrandingSettingsUpdate&) const = default;

    static const SettingsBodyFields<BrandingSettingsUpdate>& fields();
};
