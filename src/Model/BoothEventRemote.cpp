// The stored event made from the service's event document.

#include "BoothEvent.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"
#include "Model/Vocabulary.h"

#include <QCryptographicHash>

BoothEvent BoothEvent::fromRemote(const RemoteEvent& remote) {
    BoothEvent e;
    e.id = stableID(remote.id);
    e.name = remote.name;
    e.startTitle = remote.startTitle;
    e.startSubtitle = remote.startSubtitle;
    e.captureModes = setFromServiceNames<CaptureMode>(remote.captureModes);
    e.greenScreenEnabled = false;
    // The document's own digital-host switch is not taken over here.
    e.virtualAttendantEnabled = false;
    e.surveyEnabled = remote.surveyEnabled;
    e.printAutomatically = remote.printAutomatically;
    e.printMethod = PrintMethod::airPrint;
    e.sharingOptions = setFromServiceNames<SharingOption>(remote.sharingOptions);
    e.countdownSeconds = remote.countdownSeconds;
    e.photoLayout = PhotoLayoutID::single;
    e.videoLengthSeconds = remote.videoLengthSeconds;
    e.gifFrameCount = remote.gifFrameCount;
    e.backgroundStartColorHex = remote.backgroundStartColorHex;
    e.backgroundEndColorHex = remote.backgroundEndColorHex;
    e.primaryColorHex = remote.primaryColorHex;
    e.titleColorHex = remote.titleColorHex;
    e.titleFont = BrandFont::rounded;
    e.subtitleColorHex = remote.subtitleColorHex;
    e.subtitleFont = BrandFont::rounded;
    e.showGalleryButton = remote.showGalleryButton;
    e.settingsPasscode = remote.settingsPasscode;
    e.gallerySlug = remote.gallerySlug;
    e.serverID = remote.id;
    e.serverUpdatedAt = remote.updatedAt;
    e.eventDate = parseISODate(remote.eventDate);
    e.boothType = remote.boothType;
    e.needsBoothType = remote.needsBoothType;
    e.coverImageUrl = remote.coverImageUrl;
    e.mediaCount = remote.mediaCount;
    e.notes = remote.notes;
    e.externalId = remote.externalId;
    e.durationHours = remote.durationHours;
    e.clientName = remote.clientName;
    if (remote.assignedWindow) {
        e.assignedWindowAccessStartAt = remote.assignedWindow->accessStartAt;
        e.assignedWindowAccessEndAt = remote.assignedWindow->accessEndAt;
    }
    e.supportPhone = remote.supportPhone;
    return e;
}

QUuid BoothEvent::stableID(const QString& remoteID) {
    const QByteArray digest = QCryptographicHash::hash(remoteID.toUtf8(), QCryptographicHash::Sha256);
    return QUuid::fromRfc4122(QByteArrayView(digest).first(16));
}

std::optional<QDateTime> BoothEvent::parseISODate(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return Json::parseIsoDate(*text);
}
