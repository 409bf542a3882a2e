/*
 * Turns a loaded event into an editable copy of its interface settings, and that copy into the
 * JSON of a save. The constructor fills the members from the event document, edits then change
 * them, and toJson() or toJsonBytes() encodes the result. Both encoders walk the one table built
 * by fields(), which pairs each JSON key with the member that holds its value. A new setting
 * therefore needs a member with a default, a line in the constructor and an entry in the table;
 * without the entry it would be held and compared but not sent.
 */
#include "InterfaceSettingsUpdate.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"

// The member defaults from the header are already in place when this body starts, and each
// assignment then overwrites one of them. That order matters twice below: the attract screen id
// relies on starting out absent, and the hero values read their own defaults back as fallbacks.
// clearedKeys is not touched and so stays empty, because nothing has been cleared by an edit yet.
InterfaceSettingsUpdate::InterfaceSettingsUpdate(const RemoteEvent& remote) {
    startTitle = remote.startTitle;
    startSubtitle = remote.startSubtitle;
    // A plain assignment replaces the default whatever the event holds: an empty colour text here
    // would overwrite "#FFFFFF", not fall back to it.
    titleColorHex = remote.titleColorHex;
    subtitleColorHex = remote.subtitleColorHex;
    startMessageHidden = remote.startMessageHidden;
    backgroundStartColorHex = remote.backgroundStartColorHex;
    startScreenBackgroundMode = remote.startScreenBackgroundMode;
    // Optional texts are assigned without a fallback, so "not set" stays distinct from an empty
    // text. The encoders depend on that difference: an absent text is left out of the body, while
    // an empty one is written.
    startScreenImageUrl = remote.startScreenImageUrl;
    startScreenImageFit = remote.startScreenImageFit;
    galleryButtonMode = remote.galleryButtonMode;
    startScreenButtonsPosition = remote.startScreenButtonsPosition;
    startScreenButtonsGlass = remote.startScreenButtonsGlass;
    startScreenButtonIconScale = remote.startScreenButtonIconScale;
    startScreenButtonsCustomLayout = remote.startScreenButtonsCustomLayout;
    // The whole map is copied unfiltered. A position that is not finite can therefore sit in the
    // body and take part in comparisons, and is dropped only when the body is encoded.
    startScreenButtonPositions = remote.startScreenButtonPositions;
    eventAutoStartBackgroundUrl = remote.eventAutoStartBackgroundUrl;
    standbyScreenMessageHidden = remote.standbyScreenMessageHidden;
    startTitleFontFamily = remote.startTitleFontFamily;
    startTitleFontSize = remote.startTitleFontSize;
    primaryColorHex = remote.primaryColorHex;
    buttonIconColorHex = remote.buttonIconColorHex;
    captureButtonLabelColorHex = remote.captureButtonLabelColorHex;
    captureButtonFontFamily = remote.captureButtonFontFamily;
    captureButtonCustomizations = remote.captureButtonCustomizations;
    customizeButtonsEnabled = remote.customizeButtonsEnabled;
    // The event carries the attract screen as an object of its own, while the body refers to it by
    // id alone. The test guards the dereference: with no attract screen the id keeps its initial
    // absent state, and its key is left out of the save.
    if (remote.attractScreen) attractScreenId = remote.attractScreen->id;
    // The delay, the close-on-face flag and the show-on choice are copied outside the test above,
    // so they keep the event's values even when no attract screen is chosen.
    attractScreenDelaySeconds = remote.attractScreenDelaySeconds;
    attractScreenCloseOnFace = remote.attractScreenCloseOnFace;
    attractScreenShowOn = remote.attractScreenShowOn;
    idleTimeoutSeconds = remote.idleTimeoutSeconds;
    virtualAttendantEnabled = remote.virtualAttendantEnabled;
    vaStartScreenUrl = remote.vaStartScreenUrl;
    vaBeforeCountdownClips = remote.vaBeforeCountdownClips;
    vaBeforeCountdownRandomize = remote.vaBeforeCountdownRandomize;
    vaProcessingClips = remote.vaProcessingClips;
    vaProcessingRandomize = remote.vaProcessingRandomize;
    vaAfterCaptureClips = remote.vaAfterCaptureClips;
    vaAfterCaptureRandomize = remote.vaAfterCaptureRandomize;
    standbyScreenEnabled = remote.standbyScreenEnabled;
    standbyScreenMessage = remote.standbyScreenMessage;
    standbyScreenMediaUrl = remote.standbyScreenMediaUrl;
    eventAutoStartEnabled = remote.eventAutoStartEnabled;
    eventAutoStartDurationMinutes = remote.eventAutoStartDurationMinutes;
    // The date is carried as text and is neither parsed nor converted here, so no time zone or
    // format change can creep in between loading and saving.
    eventDate = remote.eventDate;
    disclaimerEnabled = remote.disclaimerEnabled;
    disclaimerTitle = remote.disclaimerTitle;
    disclaimerBody = remote.disclaimerBody;
    virtualStartButtonImageUrl = remote.virtualStartButtonImageUrl;
    virtualHeaderBackgroundColorHex = remote.virtualHeaderBackgroundColorHex;
    virtualHeaderTitleColorHex = remote.virtualHeaderTitleColorHex;
    virtualHeaderSubtitleColorHex = remote.virtualHeaderSubtitleColorHex;
    virtualHeaderLogoUrl = remote.virtualHeaderLogoUrl;
    // From here to virtualFullScreenEnabled, each value_or names the member being assigned. At
    // this point the member still holds its header default, so a value missing from the event
    // leaves it unchanged. For example, an event without virtualHeroTitleSize leaves 0, and one
    // with 48 gives 48. Keeping the defaults in the header alone means changing one there changes
    // this fallback too.
    virtualHeroBackgroundHex = remote.virtualHeroBackgroundHex.value_or(virtualHeroBackgroundHex);
    virtualHeroTitleColorHex = remote.virtualHeroTitleColorHex.value_or(virtualHeroTitleColorHex);
    virtualHeroSubtitleColorHex = remote.virtualHeroSubtitleColorHex.value_or(virtualHeroSubtitleColorHex);
    virtualHeroFontFamily = remote.virtualHeroFontFamily.value_or(virtualHeroFontFamily);
    virtualHeroTitleSize = remote.virtualHeroTitleSize.value_or(virtualHeroTitleSize);
    virtualHeroSubtitleFontFamily = remote.virtualHeroSubtitleFontFamily.value_or(virtualHeroSubtitleFontFamily);
    virtualFullScreenEnabled = remote.virtualFullScreenEnabled.value_or(virtualFullScreenEnabled);
    // Unlike the flag above, the address has no default to fall back on; it is assigned directly
    // and may stay absent.
    virtualFullScreenUrl = remote.virtualFullScreenUrl;
    handsFreeModeEnabled = remote.handsFreeModeEnabled;
    // The passcode is an ordinary text, not an optional one, so an empty passcode is still written
    // to the body rather than left out.
    settingsPasscode = remote.settingsPasscode;
    screenOrientation = remote.screenOrientation;
}

// Passing clearedKeys lets the encoder tell two kinds of absence apart. With disclaimerBody
// absent, its key is left out if the set does not name it and goes as null if it does; once the
// text is filled in again, the text is sent even though the name is still in the set.
QJsonObject InterfaceSettingsUpdate::toJson() const { return fields().toJson(*this, clearedKeys); }

// Uses the same table and the same cleared keys as toJson(), so a field added to the table reaches
// both forms at once.
QByteArray InterfaceSettingsUpdate::toJsonBytes() const { return fields().toJsonBytes(*this, clearedKeys); }

// The table is built on the first call and shared by all later ones; as a function-local static it
// is initialised once even when threads race to it, and the returned reference stays valid until
// the program exits. Each entry ties a key to a member pointer, and many members share a type, so
// the compiler accepts a key paired with the wrong member: check both halves when editing.
// clearedKeys has no entry because it steers the encoding and is not itself a setting.
const SettingsBodyFields<InterfaceSettingsUpdate>& InterfaceSettingsUpdate::fields() {
    using B = InterfaceSettingsUpdate;
    // Every field travels: this table is the body's encoding too.
    static const SettingsBodyFields<B> table = SettingsBodyFields<B>()
        .add(QStringLiteral("startTitle"), &B::startTitle)
        .add(QStringLiteral("startSubtitle"), &B::startSubtitle)
        .add(QStringLiteral("titleColorHex"), &B::titleColorHex)
        .add(QStringLiteral("subtitleColorHex"), &B::subtitleColorHex)
        .add(QStringLiteral("startMessageHidden"), &B::startMessageHidden)
        .add(QStringLiteral("backgroundStartColorHex"), &B::backgroundStartColorHex)
        .add(QStringLiteral("startScreenBackgroundMode"), &B::startScreenBackgroundMode)
        .add(QStringLiteral("startScreenImageUrl"), &B::startScreenImageUrl)
        .add(QStringLiteral("startScreenImageFit"), &B::startScreenImageFit)
        .add(QStringLiteral("galleryButtonMode"), &B::galleryButtonMode)
        .add(QStringLiteral("startScreenButtonsPosition"), &B::startScreenButtonsPosition)
        .add(QStringLiteral("startScreenButtonsGlass"), &B::startScreenButtonsGlass)
        .add(QStringLiteral("startScreenButtonIconScale"), &B::startScreenButtonIconScale)
        .add(QStringLiteral("startScreenButtonsCustomLayout"), &B::startScreenButtonsCustomLayout)
        .add(QStringLiteral("startScreenButtonPositions"), &B::startScreenButtonPositions)
        .add(QStringLiteral("eventAutoStartBackgroundUrl"), &B::eventAutoStartBackgroundUrl)
        .add(QStringLiteral("standbyScreenMessageHidden"), &B::standbyScreenMessageHidden)
        .add(QStringLiteral("startTitleFontFamily"), &B::startTitleFontFamily)
        .add(QStringLiteral("startTitleFontSize"), &B::startTitleFontSize)
        .add(QStringLiteral("primaryColorHex"), &B::primaryColorHex)
        .add(QStringLiteral("buttonIconColorHex"), &B::buttonIconColorHex)
        .add(QStringLiteral("captureButtonLabelColorHex"), &B::captureButtonLabelColorHex)
        .add(QStringLiteral("captureButtonFontFamily"), &B::captureButtonFontFamily)
        .add(QStringLiteral("captureButtonCustomizations"), &B::captureButtonCustomizations)
        .add(QStringLiteral("customizeButtonsEnabled"), &B::customizeButtonsEnabled)
        .add(QStringLiteral("attractScreenId"), &B::attractScreenId)
        .add(QStringLiteral("attractScreenDelaySeconds"), &B::attractScreenDelaySeconds)
        .add(QStringLiteral("attractScreenCloseOnFace"), &B::attractScreenCloseOnFace)
        .add(QStringLiteral("attractScreenShowOn"), &B::attractScreenShowOn)
        .add(QStringLiteral("idleTimeoutSeconds"), &B::idleTimeoutSeconds)
        .add(QStringLiteral("virtualAttendantEnabled"), &B::virtualAttendantEnabled)
        .add(QStringLiteral("vaStartScreenUrl"), &B::vaStartScreenUrl)
        .add(QStringLiteral("vaBeforeCountdownClips"), &B::vaBeforeCountdownClips)
        .add(QStringLiteral("vaBeforeCountdownRandomize"), &B::vaBeforeCountdownRandomize)
        .add(QStringLiteral("vaProcessingClips"), &B::vaProcessingClips)
        .add(QStringLiteral("vaProcessingRandomize"), &B::vaProcessingRandomize)
        .add(QStringLiteral("vaAfterCaptureClips"), &B::vaAfterCaptureClips)
        .add(QStringLiteral("vaAfterCaptureRandomize"), &B::vaAfterCaptureRandomize)
        .add(QStringLiteral("standbyScreenEnabled"), &B::standbyScreenEnabled)
        .add(QStringLiteral("standbyScreenMessage"), &B::standbyScreenMessage)
        .add(QStringLiteral("standbyScreenMediaUrl"), &B::standbyScreenMediaUrl)
        .add(QStringLiteral("eventAutoStartEnabled"), &B::eventAutoStartEnabled)
        .add(QStringLiteral("eventAutoStartDurationMinutes"), &B::eventAutoStartDurationMinutes)
        .add(QStringLiteral("eventDate"), &B::eventDate)
        .add(QStringLiteral("disclaimerEnabled"), &B::disclaimerEnabled)
        .add(QStringLiteral("disclaimerTitle"), &B::disclaimerTitle)
        .add(QStringLiteral("disclaimerBody"), &B::disclaimerBody)
        .add(QStringLiteral("virtualStartButtonImageUrl"), &B::virtualStartButtonImageUrl)
        .add(QStringLiteral("virtualHeaderBackgroundColorHex"), &B::virtualHeaderBackgroundColorHex)
        .add(QStringLiteral("virtualHeaderTitleColorHex"), &B::virtualHeaderTitleColorHex)
        .add(QStringLiteral("virtualHeaderSubtitleColorHex"), &B::virtualHeaderSubtitleColorHex)
        .add(QStringLiteral("virtualHeaderLogoUrl"), &B::virtualHeaderLogoUrl)
        .add(QStringLiteral("virtualHeroBackgroundHex"), &B::virtualHeroBackgroundHex)
        .add(QStringLiteral("virtualHeroTitleColorHex"), &B::virtualHeroTitleColorHex)
        .add(QStringLiteral("virtualHeroSubtitleColorHex"), &B::virtualHeroSubtitleColorHex)
        .add(QStringLiteral("virtualHeroFontFamily"), &B::virtualHeroFontFamily)
        .add(QStringLiteral("virtualHeroTitleSize"), &B::virtualHeroTitleSize)
        .add(QStringLiteral("virtualHeroSubtitleFontFamily"), &B::virtualHeroSubtitleFontFamily)
        .add(QStringLiteral("virtualFullScreenEnabled"), &B::virtualFullScreenEnabled)
        .add(QStringLiteral("virtualFullScreenUrl"), &B::virtualFullScreenUrl)
        .add(QStringLiteral("handsFreeModeEnabled"), &B::handsFreeModeEnabled)
        .add(QStringLiteral("settingsPasscode"), &B::settingsPasscode)
        .add(QStringLiteral("screenOrientation"), &B::screenOrientation);
    return table;
}
