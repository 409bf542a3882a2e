#pragma once

#include "Core/Published.h"
#include "Model/BoothEvent.h"
#include "Model/BrandFont.h"
#include "Model/CaptureMode.h"
#include "Model/PhotoLayoutID.h"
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
#include "Model/SharingOption.h"
#include "Model/SharingSurveyData.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

struct RemoteEvent;

using ButtonPositionMap = QMap<QString, RemoteButtonPosition>;
using CaptureButtonCustomizationMap = QMap<QString, RemoteCaptureButtonCustomization>;

// The live settings of the event the booth is running. Every field is a
// published property: each write notifies, even when the value is unchanged.
// Built from the stored event at launch (BoothSettings(event)), then refreshed
// from the service's event document while the booth runs. Never stored.
//
// Writes of `eventName` and `eventDate` also copy the value into the
// template compositor's process-wide event name and date.
class BoothSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Live settings are built from a launched event.")
    Q_PROPERTY(QUrl galleryURL READ galleryURL NOTIFY gallerySlugChanged)
    Q_PROPERTY(bool aiAvailable READ aiAvailable NOTIFY remoteAiPromptsChanged)

    // Event, start screen, gallery button, templates and printing rules.
    VQ_PUBLISHED(QString, boothType, setBoothType, QStringLiteral("iPad"))
    VQ_PUBLISHED(QString, eventTitle, setEventTitle, QStringLiteral("Your Event"))
    VQ_PUBLISHED(QString, eventSubtitle, setEventSubtitle, QStringLiteral("Tap to Start"))
    VQ_PUBLISHED(qint64, countdownSeconds, setCountdownSeconds, 3)
    VQ_PUBLISHED(PhotoLayoutID, photoLayout, setPhotoLayout, PhotoLayoutID::single)
    VQ_PUBLISHED(qint64, videoLengthSeconds, setVideoLengthSeconds, 8)
    VQ_PUBLISHED(qint64, gifFrameCount, setGifFrameCount, 4)
    VQ_PUBLISHED(double, slowMoRecordingSeconds, setSlowMoRecordingSeconds, 6.0)
    VQ_PUBLISHED(qint64, boomerangRecordingSeconds, setBoomerangRecordingSeconds, 3)
    VQ_PUBLISHED(bool, printAutomatically, setPrintAutomatically, false)
    VQ_PUBLISHED(QSet<CaptureMode>, captureModes, setCaptureModes, CaptureMode::photo)
    VQ_PUBLISHED(QSet<SharingOption>, sharingOptions, setSharingOptions, SharingOption::email, SharingOption::sms, SharingOption::qrCode, SharingOption::airDrop, SharingOption::print)
    VQ_PUBLISHED(QString, backgroundStartColorHex, setBackgroundStartColorHex, QStringLiteral("#238BFC"))
    VQ_PUBLISHED(QString, backgroundEndColorHex, setBackgroundEndColorHex, QStringLiteral("#000000"))
    VQ_PUBLISHED(QString, primaryColorHex, setPrimaryColorHex, QStringLiteral("#238BFC"))
    VQ_PUBLISHED(QString, titleColorHex, setTitleColorHex, QStringLiteral("#FFFFFF"))
    VQ_PUBLISHED(BrandFont, titleFont, setTitleFont, BrandFont::rounded)
    VQ_PUBLISHED(QString, subtitleColorHex, setSubtitleColorHex, QStringLiteral("#FFFFFF"))
    VQ_PUBLISHED(BrandFont, subtitleFont, setSubtitleFont, BrandFont::rounded)
    VQ_PUBLISHED(bool, showGalleryButton, setShowGalleryButton, true)
    VQ_PUBLISHED(QString, settingsPasscode, setSettingsPasscode, BoothEvent::defaultSettingsPasscode())
    VQ_PUBLISHED(std::optional<QString>, gallerySlug, setGallerySlug)
    VQ_PUBLISHED(QString, galleryButtonMode, setGalleryButtonMode, QStringLiteral("none"))
    VQ_PUBLISHED(bool, inEventMenuGalleryButtons, setInEventMenuGalleryButtons, true)
    VQ_PUBLISHED(QString, startScreenButtonsPosition, setStartScreenButtonsPosition, QStringLiteral("bottom"))
    VQ_PUBLISHED(bool, startScreenButtonsGlass, setStartScreenButtonsGlass, true)
    VQ_PUBLISHED(qint64, startScreenButtonIconScale, setStartScreenButtonIconScale, 100)
    VQ_PUBLISHED(bool, startScreenButtonsCustomLayout, setStartScreenButtonsCustomLayout, false)
    VQ_PUBLISHED(ButtonPositionMap, startScreenButtonPositions, setStartScreenButtonPositions)
    VQ_PUBLISHED(std::optional<QString>, eventAutoStartBackgroundUrl, setEventAutoStartBackgroundUrl)
    VQ_PUBLISHED(bool, standbyScreenMessageHidden, setStandbyScreenMessageHidden, false)
    VQ_PUBLISHED(std::optional<QString>, eventServerID, setEventServerID)
    VQ_PUBLISHED(std::optional<QString>, eventUpdatedAt, setEventUpdatedAt)
    VQ_PUBLISHED_CUSTOM(std::optional<QDateTime>, eventDate, setEventDate)
    VQ_PUBLISHED_CUSTOM(QString, eventName, setEventName)
    VQ_PUBLISHED(std::optional<QDateTime>, assignedWindowStart, setAssignedWindowStart)
    VQ_PUBLISHED(std::optional<QDateTime>, assignedWindowEnd, setAssignedWindowEnd)
    VQ_PUBLISHED(QList<RemoteTemplate>, remoteTemplates, setRemoteTemplates)
    VQ_PUBLISHED(std::optional<RemoteTemplate>, remoteTemplate, setRemoteTemplate)
    VQ_PUBLISHED(std::optional<RemoteStickerSetData>, remoteStickerSet, setRemoteStickerSet)
    VQ_PUBLISHED(std::optional<RemoteAttractScreen>, remoteAttractScreen, setRemoteAttractScreen)
    VQ_PUBLISHED(qint64, attractScreenDelaySeconds, setAttractScreenDelaySeconds, 120)
    VQ_PUBLISHED(QString, gifBoomerangPlaybackSpeed, setGifBoomerangPlaybackSpeed, QStringLiteral("medium"))
    VQ_PUBLISHED(bool, sharedGalleryEnabled, setSharedGalleryEnabled, true)
    VQ_PUBLISHED(bool, uploadOriginalPhotos, setUploadOriginalPhotos, true)
    VQ_PUBLISHED(std::optional<QString>, galleryPasscode, setGalleryPasscode)
    VQ_PUBLISHED(bool, showPasscodeWithQr, setShowPasscodeWithQr, false)
    VQ_PUBLISHED(std::optional<QString>, superGalleryPasscode, setSuperGalleryPasscode)
    VQ_PUBLISHED(QString, autoPrintTriggerOn, setAutoPrintTriggerOn, QStringLiteral("capture"))
    VQ_PUBLISHED(bool, allowManualPrintAfterAuto, setAllowManualPrintAfterAuto, true)
    VQ_PUBLISHED(qint64, maxPrintsPerSession, setMaxPrintsPerSession, 0)
    VQ_PUBLISHED(std::optional<qint64>, maxPrintsPerEvent, setMaxPrintsPerEvent)
    VQ_PUBLISHED(QString, qrOnPrints, setQrOnPrints, QStringLiteral("off"))
    VQ_PUBLISHED(bool, guestsCanPrintOriginals, setGuestsCanPrintOriginals, true)

    // Capture and guest flow: slow motion, multi-shot pauses, overlays,
    // retouch, sounds, GIF details, surveys, filters, AI styles, digital
    // host and the look of the start screen.
    VQ_PUBLISHED(std::optional<QString>, slowMoIntroVideoUrl, setSlowMoIntroVideoUrl)
    VQ_PUBLISHED(std::optional<QString>, slowMoOutroVideoUrl, setSlowMoOutroVideoUrl)
    VQ_PUBLISHED(QList<RemoteSlowMoTimelineClip>, slowMoTimelineClips, setSlowMoTimelineClips)
    VQ_PUBLISHED(std::optional<QString>, slowMoImageOverlayUrl, setSlowMoImageOverlayUrl)
    VQ_PUBLISHED(std::optional<QString>, slowMoAnimatedOverlayUrl, setSlowMoAnimatedOverlayUrl)
    VQ_PUBLISHED(std::optional<QString>, slowMoSoundtrackUrl, setSlowMoSoundtrackUrl)
    VQ_PUBLISHED(qint64, slowMoCountdownSeconds, setSlowMoCountdownSeconds, 5)
    VQ_PUBLISHED(qint64, slowMoOutputWidth, setSlowMoOutputWidth, 1080)
    VQ_PUBLISHED(qint64, slowMoOutputHeight, setSlowMoOutputHeight, 1920)
    VQ_PUBLISHED(qint64, slowMoQualityMbps, setSlowMoQualityMbps, 4)
    VQ_PUBLISHED(bool, slowMoReverseBoomerang, setSlowMoReverseBoomerang, false)
    VQ_PUBLISHED(bool, roamingPhotographerMode, setRoamingPhotographerMode, false)
    VQ_PUBLISHED(qint64, countdownSecondsOtherPhotos, setCountdownSecondsOtherPhotos, 5)
    VQ_PUBLISHED(qint64, displayEachPhotoSeconds, setDisplayEachPhotoSeconds, 2)
    VQ_PUBLISHED(bool, makeGifFromPhotos, setMakeGifFromPhotos, false)
    VQ_PUBLISHED(std::optional<QString>, gifOverlayUrl, setGifOverlayUrl)
    VQ_PUBLISHED(std::optional<QString>, boomerangOverlayUrl, setBoomerangOverlayUrl)
    VQ_PUBLISHED(std::optional<QString>, videoOverlayUrl, setVideoOverlayUrl)
    VQ_PUBLISHED(std::optional<QString>, gifOverlayTemplateId, setGifOverlayTemplateId)
    VQ_PUBLISHED(std::optional<QString>, boomerangOverlayTemplateId, setBoomerangOverlayTemplateId)
    VQ_PUBLISHED(std::optional<QString>, videoOverlayTemplateId, setVideoOverlayTemplateId)
    VQ_PUBLISHED(bool, beautyFilterEnabled, setBeautyFilterEnabled, false)
    VQ_PUBLISHED(bool, glamFilterEnabled, setGlamFilterEnabled, true)
    VQ_PUBLISHED(qint64, beautyFilterStrength, setBeautyFilterStrength, 4)
    VQ_PUBLISHED(bool, appSoundsEnabled, setAppSoundsEnabled, true)
    VQ_PUBLISHED(bool, recordingToneEnabled, setRecordingToneEnabled, true)
    VQ_PUBLISHED(qint64, maxRetakesPerSession, setMaxRetakesPerSession, 0)
    VQ_PUBLISHED(bool, addLocationMetadata, setAddLocationMetadata, false)
    VQ_PUBLISHED(bool, disableTemplatePreview, setDisableTemplatePreview, false)
    VQ_PUBLISHED(bool, disableLooksGoodScreen, setDisableLooksGoodScreen, false)
    VQ_PUBLISHED(bool, tapToContinueBetweenPhotos, setTapToContinueBetweenPhotos, false)
    VQ_PUBLISHED(QString, cropOriginalPhotos, setCropOriginalPhotos, QStringLiteral("none"))
    VQ_PUBLISHED(bool, gifApplyBoomerangEffect, setGifApplyBoomerangEffect, false)
    VQ_PUBLISHED(qint64, gifCountdownSeconds, setGifCountdownSeconds, 0)
    VQ_PUBLISHED(qint64, gifFrameDelayMs, setGifFrameDelayMs, 300)
    VQ_PUBLISHED(qint64, gifCountdownFirstPhotoSeconds, setGifCountdownFirstPhotoSeconds, 5)
    VQ_PUBLISHED(qint64, gifPhotoReviewSeconds, setGifPhotoReviewSeconds, 2)
    VQ_PUBLISHED(QString, gifOutputSize, setGifOutputSize, QStringLiteral("rect720p"))
    VQ_PUBLISHED(bool, gifFlipCapture, setGifFlipCapture, false)
    VQ_PUBLISHED(qint64, slowMoAutoStartSensitivity, setSlowMoAutoStartSensitivity, 50)
    VQ_PUBLISHED(qint64, slowMoAutoStartLeadInMs, setSlowMoAutoStartLeadInMs, 0)
    VQ_PUBLISHED(QString, slowMoStabilization, setSlowMoStabilization, QStringLiteral("medium"))
    VQ_PUBLISHED(bool, flashlightDuringVideo, setFlashlightDuringVideo, false)
    VQ_PUBLISHED(bool, preSessionSurveyEnabled, setPreSessionSurveyEnabled, false)
    VQ_PUBLISHED(bool, postCaptureSurveyEnabled, setPostCaptureSurveyEnabled, false)
    VQ_PUBLISHED(QList<RemoteSurveyField>, preSessionSurveyFields, setPreSessionSurveyFields)
    VQ_PUBLISHED(QList<RemoteSurveyField>, postCaptureSurveyFields, setPostCaptureSurveyFields)
    VQ_PUBLISHED(bool, sharingSurveyEnabled, setSharingSurveyEnabled, false)
    VQ_PUBLISHED(std::optional<QString>, sharingSurveyTitle, setSharingSurveyTitle)
    VQ_PUBLISHED(QList<SharingSurveyQuestion>, sharingSurveyQuestions, setSharingSurveyQuestions)
    VQ_PUBLISHED(QList<RemoteFilter>, remoteFilters, setRemoteFilters)
    VQ_PUBLISHED(QString, filterMode, setFilterMode, QStringLiteral("letGuestsChoose"))
    VQ_PUBLISHED(QList<RemoteAiPrompt>, remoteAiPrompts, setRemoteAiPrompts)
    VQ_PUBLISHED(bool, virtualAttendantEnabled, setVirtualAttendantEnabled, false)
    VQ_PUBLISHED(std::optional<QString>, vaStartScreenUrl, setVaStartScreenUrl)
    VQ_PUBLISHED(QList<RemoteVaClip>, vaBeforeCountdownClips, setVaBeforeCountdownClips)
    VQ_PUBLISHED(bool, vaBeforeCountdownRandomize, setVaBeforeCountdownRandomize, false)
    VQ_PUBLISHED(QList<RemoteVaClip>, vaProcessingClips, setVaProcessingClips)
    VQ_PUBLISHED(bool, vaProcessingRandomize, setVaProcessingRandomize, false)
    VQ_PUBLISHED(QList<RemoteVaClip>, vaAfterCaptureClips, setVaAfterCaptureClips)
    VQ_PUBLISHED(bool, vaAfterCaptureRandomize, setVaAfterCaptureRandomize, false)
    VQ_PUBLISHED(QString, startScreenBackgroundMode, setStartScreenBackgroundMode, QStringLiteral("camera"))
    VQ_PUBLISHED(std::optional<QString>, startScreenImageUrl, setStartScreenImageUrl)
    VQ_PUBLISHED(QString, startScreenImageFit, setStartScreenImageFit, QStringLiteral("cover"))
    VQ_PUBLISHED(QString, startTitleFontFamily, setStartTitleFontFamily, QStringLiteral("system"))
    VQ_PUBLISHED(QString, startTitleFontSize, setStartTitleFontSize, QStringLiteral("auto"))
    VQ_PUBLISHED(bool, startMessageHidden, setStartMessageHidden, false)
    VQ_PUBLISHED(QString, buttonIconColorHex, setButtonIconColorHex, QStringLiteral("#FFFFFF"))
    VQ_PUBLISHED(QString, captureButtonLabelColorHex, setCaptureButtonLabelColorHex, QStringLiteral("#FFFFFF"))
    VQ_PUBLISHED(QString, captureButtonFontFamily, setCaptureButtonFontFamily, QStringLiteral("system"))

    // Screens, camera, gallery and printing: button customisation, attract
    // and standby, opening hours, disclaimer, webcam and DSLR settings,
    // video, web gallery, sharing station, guest messages, print calibration.
    VQ_PUBLISHED(CaptureButtonCustomizationMap, captureButtonCustomizations, setCaptureButtonCustomizations)
    VQ_PUBLISHED(bool, customizeButtonsEnabled, setCustomizeButtonsEnabled, false)
    VQ_PUBLISHED(bool, attractScreenCloseOnFace, setAttractScreenCloseOnFace, true)
    VQ_PUBLISHED(QString, attractScreenShowOn, setAttractScreenShowOn, QStringLiteral("all"))
    VQ_PUBLISHED(qint64, idleTimeoutSeconds, setIdleTimeoutSeconds, 40)
    VQ_PUBLISHED(bool, standbyScreenEnabled, setStandbyScreenEnabled, false)
    VQ_PUBLISHED(std::optional<QString>, standbyScreenMessage, setStandbyScreenMessage)
    VQ_PUBLISHED(std::optional<QString>, standbyScreenMediaUrl, setStandbyScreenMediaUrl)
    VQ_PUBLISHED(bool, eventAutoStartEnabled, setEventAutoStartEnabled, false)
    VQ_PUBLISHED(qint64, eventAutoStartDurationMinutes, setEventAutoStartDurationMinutes, 180)
    VQ_PUBLISHED(bool, disclaimerEnabled, setDisclaimerEnabled, false)
    VQ_PUBLISHED(QString, disclaimerTitle, setDisclaimerTitle, QStringLiteral("Terms of Use"))
    VQ_PUBLISHED(std::optional<QString>, disclaimerBody, setDisclaimerBody)
    VQ_PUBLISHED(bool, handsFreeModeEnabled, setHandsFreeModeEnabled, false)
    VQ_PUBLISHED(QString, cameraFacing, setCameraFacing, QStringLiteral("front"))
    VQ_PUBLISHED(bool, autostartEnabled, setAutostartEnabled, false)
    VQ_PUBLISHED(QString, aspectRatioPreset, setAspectRatioPreset, QStringLiteral("portrait-3-4"))
    VQ_PUBLISHED(QString, screenOrientation, setScreenOrientation, QStringLiteral("portrait"))
    VQ_PUBLISHED(bool, mirroringEnabled, setMirroringEnabled, false)
    VQ_PUBLISHED(bool, autoExposureEnabled, setAutoExposureEnabled, true)
    VQ_PUBLISHED(double, exposureCompensation, setExposureCompensation, 0.0)
    VQ_PUBLISHED(bool, autoWhiteBalanceEnabled, setAutoWhiteBalanceEnabled, true)
    VQ_PUBLISHED(QString, photoIsoMode, setPhotoIsoMode, QStringLiteral("auto"))
    VQ_PUBLISHED(QString, photoIsoValue, setPhotoIsoValue, QStringLiteral("200"))
    VQ_PUBLISHED(QString, photoShutterSpeed, setPhotoShutterSpeed, QStringLiteral("1/200"))
    VQ_PUBLISHED(QString, photoAperture, setPhotoAperture, QStringLiteral("8.0"))
    VQ_PUBLISHED(QString, photoWhiteBalance, setPhotoWhiteBalance, QStringLiteral("auto"))
    VQ_PUBLISHED(QString, videoIsoMode, setVideoIsoMode, QStringLiteral("auto"))
    VQ_PUBLISHED(QString, videoIsoValue, setVideoIsoValue, QStringLiteral("200"))
    VQ_PUBLISHED(QString, videoShutterSpeed, setVideoShutterSpeed, QStringLiteral("1/200"))
    VQ_PUBLISHED(QString, videoAperture, setVideoAperture, QStringLiteral("8.0"))
    VQ_PUBLISHED(QString, videoWhiteBalance, setVideoWhiteBalance, QStringLiteral("auto"))
    VQ_PUBLISHED(bool, videoRecordAudio, setVideoRecordAudio, true)
    VQ_PUBLISHED(qint64, videoCountdownSeconds, setVideoCountdownSeconds, 5)
    VQ_PUBLISHED(qint64, videoQualityMbps, setVideoQualityMbps, 4)
    VQ_PUBLISHED(bool, videoSaveOriginal, setVideoSaveOriginal, false)
    VQ_PUBLISHED(std::optional<QString>, videoPreRecordingText, setVideoPreRecordingText)
    VQ_PUBLISHED(std::optional<QString>, videoIntroUrl, setVideoIntroUrl)
    VQ_PUBLISHED(std::optional<QString>, videoOutroUrl, setVideoOutroUrl)
    VQ_PUBLISHED(QString, videoOutputSize, setVideoOutputSize, QStringLiteral("rect720p"))
    VQ_PUBLISHED(bool, videoFlipCapture, setVideoFlipCapture, false)
    VQ_PUBLISHED(QString, liveviewMode, setLiveviewMode, QStringLiteral("on"))
    VQ_PUBLISHED(std::optional<QString>, galleryLogoUrl, setGalleryLogoUrl)
    VQ_PUBLISHED(QString, galleryHeaderColorHex, setGalleryHeaderColorHex, QStringLiteral("#0A0A0B"))
    VQ_PUBLISHED(QString, galleryBackgroundColorHex, setGalleryBackgroundColorHex, QStringLiteral("#FFFFFF"))
    VQ_PUBLISHED(bool, showcaseGalleryEnabled, setShowcaseGalleryEnabled, false)
    VQ_PUBLISHED(QString, galleryCaptureDisplayMode, setGalleryCaptureDisplayMode, QStringLiteral("all"))
    VQ_PUBLISHED(bool, galleryDownloadAllEnabled, setGalleryDownloadAllEnabled, false)
    VQ_PUBLISHED(bool, galleryUseBrandingSettings, setGalleryUseBrandingSettings, true)
    VQ_PUBLISHED(std::optional<QString>, galleryPasswordHint, setGalleryPasswordHint)
    VQ_PUBLISHED(bool, gallerySharePasswordWithGuests, setGallerySharePasswordWithGuests, true)
    VQ_PUBLISHED(std::optional<QString>, galleryEmptyStateText, setGalleryEmptyStateText)
    VQ_PUBLISHED(bool, sharingStationEnabled, setSharingStationEnabled, false)
    VQ_PUBLISHED(std::optional<QString>, sharingStationName, setSharingStationName)
    VQ_PUBLISHED(std::optional<QString>, sharingStationLogoUrl, setSharingStationLogoUrl)
    VQ_PUBLISHED(std::optional<QString>, sharingStationBackgroundUrl, setSharingStationBackgroundUrl)
    VQ_PUBLISHED(QString, sharingStationCaptureMode, setSharingStationCaptureMode, QStringLiteral("all"))
    VQ_PUBLISHED(QString, sharingStationHeaderMode, setSharingStationHeaderMode, QStringLiteral("both"))
    VQ_PUBLISHED(qint64, sharingStationLogoSize, setSharingStationLogoSize, 70)
    VQ_PUBLISHED(qint64, sharingStationNameSize, setSharingStationNameSize, 30)
    VQ_PUBLISHED(QString, sharingStationNameFont, setSharingStationNameFont, QStringLiteral("default"))
    VQ_PUBLISHED(QString, sharingStationNameColor, setSharingStationNameColor, QStringLiteral("#FFFFFF"))
    VQ_PUBLISHED(qint64, sharingStationDimPercent, setSharingStationDimPercent, 60)
    VQ_PUBLISHED(QString, sharingStationMediaTypes, setSharingStationMediaTypes, QStringLiteral("photo,gif,boomerang,video"))
    VQ_PUBLISHED(std::optional<QString>, emailSenderName, setEmailSenderName)
    VQ_PUBLISHED(std::optional<QString>, emailSubject, setEmailSubject)
    VQ_PUBLISHED(std::optional<QString>, emailReplyTo, setEmailReplyTo)
    VQ_PUBLISHED(bool, emailMessagingEnabled, setEmailMessagingEnabled, true)
    VQ_PUBLISHED(std::optional<QString>, emailMessagingHeadline, setEmailMessagingHeadline)
    VQ_PUBLISHED(std::optional<QString>, emailMessagingBody, setEmailMessagingBody)
    VQ_PUBLISHED(std::optional<QString>, textMessageBody, setTextMessageBody)
    VQ_PUBLISHED(bool, printingEnabled, setPrintingEnabled, true)
    VQ_PUBLISHED(double, printScale, setPrintScale, 1.0)
    VQ_PUBLISHED(qint64, printHorizontalOffset, setPrintHorizontalOffset, 0)
    VQ_PUBLISHED(qint64, printVerticalOffset, setPrintVerticalOffset, 0)

public:
    // Every field at its default. Touches nothing outside the object.
    explicit BoothSettings(QObject* parent = nullptr);
    // The defaults, then the fields the stored event supplies, each through
    // its setter (so the compositor's event name and date become this event's).
    explicit BoothSettings(const BoothEvent& event, QObject* parent = nullptr);
    ~BoothSettings() override;

    // Copies the service's event document onto the live settings, every
    // field but photoLayout, titleFont, subtitleFont, eventServerID and the
    // sharing survey, each through its setter, and starts the background
    // work that gets assets ready: the segmentation model's warm-up, the
    // template fonts and the overlay pictures. Never fails; returns once the
    // fields are written, without waiting for that work.
    void apply(const RemoteEvent& remote);
    // Copies the event's sharing survey onto the live settings.
    void apply(const SharingSurveyData& sharingSurvey);

    // The event's guest gallery: the service's origin with the path
    // "/gallery/" and the slug; empty without a slug.
    QUrl galleryURL() const;

    // The event has at least one AI style.
    bool aiAvailable() const;

    // The disclaimer shown when the event has no body of its own.
    static QString defaultDisclaimerBody(const QString& boothType);

    // Point size of the start-screen title for a `startTitleFontSize` text:
    // "auto" is 62; a number n is n / 10 x 62. Text that is not a finite
    // positive number gives 62, and a size is never larger than
    // maxStartTitlePointSize.
    static double startTitleFontSizeValue(const QString& text);
    static constexpr double defaultStartTitlePointSize = 62.0;
    static constexpr double maxStartTitlePointSize = 248.0;
};
