#pragma once

#include "Model/SettingsBodyFields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct RemoteEvent;

// The body of the live gallery tab's save, sent whole as the PATCH of the
// event: whether the gallery is shared and what it shows, downloads, its
// branding, password and hint, the empty gallery's text and picture, sending
// it when the event ends, and the client's name and e-mail (12 keys; absent
// optional texts left out).
//
// The gallery's size and lifetime (media count and bytes, expiry, retention,
// deletion) are kept for the panel to show and never sent.
struct LiveGallerySettingsUpdate {
    bool sharedGalleryEnabled = true;
    QString galleryCaptureDisplayMode = QStringLiteral("all");
    bool galleryDownloadAllEnabled = false;
    bool galleryUseBrandingSettings = true;
    std::optional<QString> passcode;
    std::optional<QString> galleryPasswordHint;
    bool gallerySharePasswordWithGuests = false;
    std::optional<QString> galleryEmptyStateText;
    std::optional<QString> galleryEmptyStateImageUrl;
    bool galleryAutoSendOnEnd = false;
    QString clientName;
    QString clientEmail;
    // Display only.
    qint64 mediaCount = 0;
    qint64 mediaBytes = 0;
    std::optional<QString> galleryExpiresAt;
    qint64 galleryRetentionDays = 0;
    std::optional<QString> galleryDeletedAt;

    // The event's values of the same-named members of the document (the
    // client's name and e-mail empty when the document has none).
    static LiveGallerySettingsUpdate fromRemote(const RemoteEvent& remote);
    QJsonObject toJson() const;
    bool operator==(const LiveGallerySettingsUpdate&) const = default;

    static const SettingsBodyFields<LiveGallerySettingsUpdate>& fields();
};
