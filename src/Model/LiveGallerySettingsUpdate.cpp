/*
 * Holds the live gallery settings between loading an event and saving it. fromRemote() fills both
 * the editable settings and the display-only figures, and toJson() writes the editable ones alone.
 * The table from fields() covers both groups, so a new setting has to be added to the copy, the
 * table and, if it is to be saved, toJson() as well.
 */
#include "LiveGallerySettingsUpdate.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"

LiveGallerySettingsUpdate LiveGallerySettingsUpdate::fromRemote(const RemoteEvent& remote) {
    LiveGallerySettingsUpdate b;
    b.sharedGalleryEnabled = remote.sharedGalleryEnabled;
    b.galleryCaptureDisplayMode = remote.galleryCaptureDisplayMode;
    b.galleryDownloadAllEnabled = remote.galleryDownloadAllEnabled;
    b.galleryUseBrandingSettings = remote.galleryUseBrandingSettings;
    b.passcode = remote.passcode;
    b.galleryPasswordHint = remote.galleryPasswordHint;
    b.gallerySharePasswordWithGuests = remote.gallerySharePasswordWithGuests;
    b.galleryEmptyStateText = remote.galleryEmptyStateText;
    b.galleryEmptyStateImageUrl = remote.galleryEmptyStateImageUrl;
    b.galleryAutoSendOnEnd = remote.galleryAutoSendOnEnd;
    // A missing name or e-mail becomes an empty text, and since these two members are not
    // optional, toJson() then sends "" for them.
    b.clientName = remote.clientName.value_or(QString());
    b.clientEmail = remote.clientEmail.value_or(QString());
    // The five values from here on are never sent, but the defaulted comparison includes them: two
    // bodies that differ only in mediaCount are unequal.
    b.mediaCount = remote.mediaCount;
    b.mediaBytes = remote.mediaBytes;
    b.galleryExpiresAt = remote.galleryExpiresAt;
    b.galleryRetentionDays = remote.galleryRetentionDays;
    b.galleryDeletedAt = remote.galleryDeletedAt;
    return b;
}

// The keys are listed by hand rather than taken from fields(), because that table also names the
// five display-only values, which must stay out of the request.
QJsonObject LiveGallerySettingsUpdate::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("sharedGalleryEnabled"), sharedGalleryEnabled)
        .set(QStringLiteral("galleryCaptureDisplayMode"), galleryCaptureDisplayMode)
        .set(QStringLiteral("galleryDownloadAllEnabled"), galleryDownloadAllEnabled)
        .set(QStringLiteral("galleryUseBrandingSettings"), galleryUseBrandingSettings)
        .set(QStringLiteral("passcode"), passcode)
        .set(QStringLiteral("galleryPasswordHint"), galleryPasswordHint)
        .set(QStringLiteral("gallerySharePasswordWithGuests"), gallerySharePasswordWithGuests)
        .set(QStringLiteral("galleryEmptyStateText"), galleryEmptyStateText)
        .set(QStringLiteral("galleryEmptyStateImageUrl"), galleryEmptyStateImageUrl)
        .set(QStringLiteral("galleryAutoSendOnEnd"), galleryAutoSendOnEnd)
        .set(QStringLiteral("clientName"), clientName)
        .set(QStringLiteral("clientEmail"), clientEmail)
        .object();
}

// Holds 17 entries against the 12 keys of toJson(), so it describes the whole struct and not the
// request body.
const SettingsBodyFields<LiveGallerySettingsUpdate>& LiveGallerySettingsUpdate::fields() {
    using B = LiveGallerySettingsUpdate;
    // Built once, on the first call, and shared by every later caller through the returned
    // reference.
    static const SettingsBodyFields<B> table = SettingsBodyFields<B>()
        .add(QStringLiteral("sharedGalleryEnabled"), &B::sharedGalleryEnabled)
        .add(QStringLiteral("galleryCaptureDisplayMode"), &B::galleryCaptureDisplayMode)
        .add(QStringLiteral("galleryDownloadAllEnabled"), &B::galleryDownloadAllEnabled)
        .add(QStringLiteral("galleryUseBrandingSettings"), &B::galleryUseBrandingSettings)
        .add(QStringLiteral("passcode"), &B::passcode)
        .add(QStringLiteral("galleryPasswordHint"), &B::galleryPasswordHint)
        .add(QStringLiteral("gallerySharePasswordWithGuests"), &B::gallerySharePasswordWithGuests)
        .add(QStringLiteral("galleryEmptyStateText"), &B::galleryEmptyStateText)
        .add(QStringLiteral("galleryEmptyStateImageUrl"), &B::galleryEmptyStateImageUrl)
        .add(QStringLiteral("galleryAutoSendOnEnd"), &B::galleryAutoSendOnEnd)
        .add(QStringLiteral("clientName"), &B::clientName)
        .add(QStringLiteral("clientEmail"), &B::clientEmail)
        .add(QStringLiteral("mediaCount"), &B::mediaCount)
        .add(QStringLiteral("mediaBytes"), &B::mediaBytes)
        .add(QStringLiteral("galleryExpiresAt"), &B::galleryExpiresAt)
        .add(QStringLiteral("galleryRetentionDays"), &B::galleryRetentionDays)
        .add(QStringLiteral("galleryDeletedAt"), &B::galleryDeletedAt);
    return table;
}
