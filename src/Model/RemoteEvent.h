#pragma once

#include "Model/AssignedWindow.h"
#include "Model/RemoteAiPrompt.h"
#include "Model/RemoteAttractScreen.h"
#include "Model/RemoteButtonPosition.h"
#include "Model/RemoteCaptureButtonCustomization.h"
#include "Model/RemoteFilter.h"
#include "Model/RemoteSlowMoTimelineClip.h"
#include "Model/RemoteStickerSetData.h"
#include "Model/RemoteSurveyField.h"
#include "Model/RemoteTemplate.h"
#include "Model/RemoteVaClip.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One event as the booth service describes it: every setting of the event in
// one JSON object. The device only reads it, never writes it back.
//
// Decoding is strict: a required key that is missing, null or of another JSON
// kind, or a nested record that fails, fails the whole document with the key
// path named. Optional keys that are missing or null are absent. Nothing is
// trimmed, parsed or defaulted here: dates, colours, option texts and
// addresses are held as sent, and the readers apply their own fallbacks.
struct RemoteEvent {
    // Event, start screen, surveys, printing rules, templates and attract screen.
    QString id;
    QString name;
    std::optional<QString> eventDate;
    QString boothType;
    std::optional<bool> needsBoothType;
    std::optional<QString> coverImageUrl;
    qint64 mediaCount = 0;
    std::optional<QString> notes;
    std::optional<QString> externalId;
    // Read leniently: missing, null, not a number or not whole gives none
    // (the document is still read).
    std::optional<qint64> durationHours;
    QString startTitle;
    QString startSubtitle;
    QStringList captureModes;
    QStringList sharingOptions;
    bool surveyEnabled = false;
    bool preSessionSurveyEnabled = false;
    QList<RemoteSurveyField> surveyFields;
    bool printAutomatically = false;
    qint64 countdownSeconds = 0;
    qint64 videoLengthSeconds = 0;
    qint64 gifFrameCount = 0;
    QString backgroundStartColorHex;
    QString backgroundEndColorHex;
    QString primaryColorHex;
    QString titleColorHex;
    QString subtitleColorHex;
    bool showGalleryButton = false;
    QString settingsPasscode;
    std::optional<QString> gallerySlug;
    QString updatedAt;
    QString galleryButtonMode;
    bool inEventMenuGalleryButtons = false;
    QString startScreenButtonsPosition;
    bool startScreenButtonsGlass = false;
    qint64 startScreenButtonIconScale = 0;
    bool startScreenButtonsCustomLayout = false;
    QMap<QString, RemoteButtonPosition> startScreenButtonPositions;
    std::optional<QString> eventAutoStartBackgroundUrl;
    bool standbyScreenMessageHidden = false;
    std::optional<bool> glamFilterEnabled;
    QString buttonIconColorHex;
    QString captureButtonLabelColorHex;
    QString captureButtonFontFamily;
    QMap<QString, RemoteCaptureButtonCustomization> captureButtonCustomizations;
    bool customizeButtonsEnabled = false;
    QList<RemoteTemplate> templates;
    std::optional<RemoteStickerSetData> stickerSet;
    QString gifBoomerangPlaybackSpeed;
    double boomerangRecordingSeconds = 0.0;
    std::optional<QString> passcode;
    std::optional<QString> superPasscode;
    bool showPasscodeWithQr = false;
    bool sharedGalleryEnabled = false;
    bool uploadOriginalPhotos = false;
    QString autoPrintTriggerOn;
    bool allowManualPrintAfterAuto = false;
    qint64 maxPrintsPerSession = 0;
    std::optional<qint64> maxPrintsPerEvent;
    QString qrOnPrints;
    bool guestsCanPrintOriginals = false;
    std::optional<RemoteAttractScreen> attractScreen;
    qint64 attractScreenDelaySeconds = 0;
    bool attractScreenCloseOnFace = false;
    QString attractScreenShowOn;
    qint64 idleTimeoutSeconds = 0;

    // Start-screen look, standby, opening hours, disclaimer, virtual booth
    // page, hands-free, slow motion, photo flow, overlays, retouch, GIF and video.
    QString startScreenBackgroundMode;
    std::optional<QString> startScreenImageUrl;
    QString startScreenImageFit;
    QString startTitleFontFamily;
    QString startTitleFontSize;
    bool startMessageHidden = false;
    bool standbyScreenEnabled = false;
    std::optional<QString> standbyScreenMessage;
    std::optional<QString> standbyScreenMediaUrl;
    bool eventAutoStartEnabled = false;
    qint64 eventAutoStartDurationMinutes = 0;
    bool disclaimerEnabled = false;
    QString disclaimerTitle;
    std::optional<QString> disclaimerBody;
    std::optional<QString> virtualStartButtonImageUrl;
    QString virtualHeaderBackgroundColorHex;
    QString virtualHeaderTitleColorHex;
    QString virtualHeaderSubtitleColorHex;
    std::optional<QString> virtualHeaderLogoUrl;
    std::optional<QString> virtualHeroBackgroundHex;
    std::optional<QString> virtualHeroTitleColorHex;
    std::optional<QString> virtualHeroSubtitleColorHex;
    std::optional<QString> virtualHeroFontFamily;
    std::optional<qint64> virtualHeroTitleSize;
    std::optional<QString> virtualHeroSubtitleFontFamily;
    std::optional<bool> virtualFullScreenEnabled;
    std::optional<QString> virtualFullScreenUrl;
    bool handsFreeModeEnabled = false;
    std::optional<QString> slowMoIntroVideoUrl;
    std::optional<QString> slowMoOutroVideoUrl;
    QList<RemoteSlowMoTimelineClip> slowMoTimelineClips;
    double slowMoRecordingSeconds = 0.0;
    std::optional<QString> slowMoImageOverlayUrl;
    std::optional<QString> slowMoAnimatedOverlayUrl;
    std::optional<QString> slowMoSoundtrackUrl;
    qint64 slowMoCountdownSeconds = 0;
    qint64 slowMoOutputWidth = 0;
    qint64 slowMoOutputHeight = 0;
    qint64 slowMoQualityMbps = 0;
    bool slowMoReverseBoomerang = false;
    bool roamingPhotographerMode = false;
    qint64 countdownSecondsOtherPhotos = 0;
    qint64 displayEachPhotoSeconds = 0;
    bool makeGifFromPhotos = false;
    std::optional<QString> gifOverlayUrl;
    std::optional<QString> boomerangOverlayUrl;
    std::optional<QString> videoOverlayUrl;
    std::optional<QString> gifOverlayTemplateId;
    std::optional<QString> boomerangOverlayTemplateId;
    std::optional<QString> videoOverlayTemplateId;
    bool beautyFilterEnabled = false;
    qint64 beautyFilterStrength = 0;
    bool appSoundsEnabled = false;
    bool recordingToneEnabled = false;
    std::optional<qint64> maxRetakesPerSession;
    std::optional<bool> addLocationMetadata;
    std::optional<bool> disableTemplatePreview;
    std::optional<bool> disableLooksGoodScreen;
    bool tapToContinueBetweenPhotos = false;
    QString cropOriginalPhotos;
    bool gifApplyBoomerangEffect = false;
    qint64 gifCountdownSeconds = 0;
    qint64 gifFrameDelayMs = 0;
    qint64 gifCountdownFirstPhotoSeconds = 0;
    qint64 gifPhotoReviewSeconds = 0;
    QString gifOutputSize;
    bool gifFlipCapture = false;
    qint64 slowMoAutoStartSensitivity = 0;
    qint64 slowMoAutoStartLeadInMs = 0;
    QString slowMoStabilization;
    bool flashlightDuringVideo = false;
    bool videoRecordAudio = false;
    qint64 videoCountdownSeconds = 0;
    qint64 videoQualityMbps = 0;
    bool videoSaveOriginal = false;
    std::optional<QString> videoPreRecordingText;
    std::optional<QString> videoIntroUrl;
    std::optional<QString> videoOutroUrl;
    QString videoOutputSize;
    bool videoFlipCapture = false;

    // Camera, galleries, client, access window, sharing station, guest
    // messages, printing, filters, AI styles and the digital host.
    QString liveviewMode;
    QString cameraFacing;
    bool autostartEnabled = false;
    QString aspectRatioPreset;
    QString screenOrientation;
    bool mirroringEnabled = false;
    bool autoExposureEnabled = false;
    double exposureCompensation = 0.0;
    bool autoWhiteBalanceEnabled = false;
    QString photoIsoMode;
    QString photoIsoValue;
    QString photoShutterSpeed;
    QString photoAperture;
    QString photoWhiteBalance;
    QString videoIsoMode;
    QString videoIsoValue;
    QString videoShutterSpeed;
    QString videoAperture;
    QString videoWhiteBalance;
    std::optional<QString> galleryLogoUrl;
    QString galleryHeaderColorHex;
    QString galleryBackgroundColorHex;
    bool showcaseGalleryEnabled = false;
    QString galleryCaptureDisplayMode;
    bool galleryDownloadAllEnabled = false;
    bool galleryUseBrandingSettings = false;
    bool galleryAutoSendOnEnd = false;
    std::optional<QString> endedAt;
    std::optional<QString> clientName;
    std::optional<QString> clientEmail;
    std::optional<AssignedWindow> assignedWindow;
    std::optional<QString> supportPhone;
    std::optional<QString> galleryPasswordHint;
    bool gallerySharePasswordWithGuests = false;
    std::optional<QString> galleryEmptyStateText;
    std::optional<QString> galleryEmptyStateImageUrl;
    qint64 mediaBytes = 0;
    std::optional<QString> galleryExpiresAt;
    qint64 galleryRetentionDays = 0;
    std::optional<QString> galleryDeletedAt;
    bool sharingStationEnabled = false;
    std::optional<QString> sharingStationName;
    std::optional<QString> sharingStationLogoUrl;
    std::optional<QString> sharingStationBackgroundUrl;
    std::optional<QString> sharingStationCaptureMode;
    std::optional<QString> sharingStationHeaderMode;
    std::optional<qint64> sharingStationLogoSize;
    std::optional<qint64> sharingStationNameSize;
    std::optional<QString> sharingStationNameFont;
    std::optional<QString> sharingStationNameColor;
    std::optional<qint64> sharingStationDimPercent;
    std::optional<QString> sharingStationMediaTypes;
    std::optional<QString> emailSenderName;
    std::optional<QString> emailSubject;
    std::optional<QString> emailReplyTo;
    bool emailMessagingEnabled = false;
    std::optional<QString> emailMessagingHeadline;
    std::optional<QString> emailMessagingBody;
    std::optional<QString> textMessageBody;
    bool printingEnabled = false;
    double printScale = 0.0;
    qint64 printHorizontalOffset = 0;
    qint64 printVerticalOffset = 0;
    qint64 printCount = 0;
    QList<RemoteFilter> filters;
    QString filterMode;
    QList<RemoteAiPrompt> aiPrompts;
    bool virtualAttendantEnabled = false;
    std::optional<QString> vaStartScreenUrl;
    QList<RemoteVaClip> vaBeforeCountdownClips;
    bool vaBeforeCountdownRandomize = false;
    QList<RemoteVaClip> vaProcessingClips;
    bool vaProcessingRandomize = false;
    QList<RemoteVaClip> vaAfterCaptureClips;
    bool vaAfterCaptureRandomize = false;

    // Throws DecodingError.
    static RemoteEvent fromJson(const QJsonObject& object);
};
