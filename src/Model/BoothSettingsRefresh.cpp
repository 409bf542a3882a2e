// The live settings refreshed from the service's event document, and from
// the event's sharing survey.

#include "BoothSettingsRefresh.h"

#include "Model/BoothSettings.h"
#include "Model/RemoteEvent.h"
#include "Model/SharingSurveyData.h"
#include "Model/Vocabulary.h"

#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace BoothSettingsRefresh {

// The result points into the caller's list, so it holds only as long as that list lives unchanged.
// The search stops at the first match in list order and gives null when there is none, which lets
// a caller use the result as a plain yes or no, as the event refresh does.
const RemoteTemplate* aiBackgroundRemovalTemplate(const QList<RemoteTemplate>& templates) {
    for (const RemoteTemplate& t : templates) {
        // Both tests are needed: a template can carry the mode "ai" while its removal switch is
        // off, and that one doesn't count. The mode is compared exactly, case included.
        if (t.backgroundRemovalEnabled && t.backgroundRemovalMode == QLatin1String("ai")) return &t;
    }
    return nullptr;
}

// An element counts only when its kind is "text" and it has a family set. Two text elements in
// Arial, one text element with no family and one of another kind give a list with Arial twice.
// Whoever takes the list has to cope with repeats and empty names.
QStringList templateFontFamilies(const QList<RemoteTemplate>& templates) {
    QStringList families;
    for (const RemoteTemplate& t : templates) {
        for (const RemoteTemplateElement& e : t.elements) {
            if (e.kind == QLatin1String("text") && e.fontFamily) families.append(*e.fontFamily);
        }
    }
    return families;
}

bool isFetchable(const QString& urlText) {
    // Strict mode makes QUrl refuse malformed text, such as a lone percent sign, where its default
    // tolerant mode would try to repair it.
    const QUrl url(urlText, QUrl::StrictMode);
    // The host test turns away relative addresses: "images/a.png" is a valid URL to QUrl but names
    // no server to ask.
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

namespace {
// Holds the one set of hooks for the whole process, built empty on the first call, so it can be
// used whatever the order of static initialization. The language guards only that first
// construction; replacing the set later takes no lock, so it must not overlap with a refresh on
// another thread.
Hooks& installedHooks() {
    static Hooks installed;
    return installed;
}
}  // namespace

// Gives a reference to the live set, not a copy, so a later install shows through it.
const Hooks& hooks() { return installedHooks(); }

// Replaces the whole set instead of merging: a hook left empty in the new set is switched off,
// even if one was installed before.
void installHooks(Hooks h) { installedHooks() = std::move(h); }

}  // namespace BoothSettingsRefresh

namespace {

// Turns text that is present but empty into no value, so that "not set" has a single form in the
// settings. Text made only of spaces is kept as it is.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

// Rounded half away from zero; values no whole number can hold take the
// nearest one that can (and NaN 0).
qint64 roundedSeconds(double seconds) {
    // NaN must be caught first: it compares false with both limits below and would reach the
    // conversion, which C++ leaves undefined for it.
    if (std::isnan(seconds)) return 0;
    constexpr double limit = 9223372036854774784.0;  // largest double below 2^63
    // The range tests come before the conversion because turning a double that doesn't fit into an
    // integer is undefined. The limit is 2^63 minus 1024; the next double up is 2^63 itself, one
    // more than a qint64 can hold.
    if (seconds >= limit) return std::numeric_limits<qint64>::max();
    if (seconds <= -limit) return std::numeric_limits<qint64>::min();
    // Here 2.4 gives 2, 2.5 gives 3 and -2.5 gives -3.
    return qint64(std::round(seconds));
}

// Picks the fields of one survey stage and puts them in display order, working on copies so the
// event's own list stays as it was. A field whose stage differs from the one asked for, even by
// case, is left out.
QList<RemoteSurveyField> surveyStage(const QList<RemoteSurveyField>& fields, QLatin1String stage) {
    QList<RemoteSurveyField> selected;
    for (const RemoteSurveyField& f : fields) {
        if (f.stage == stage) selected.append(f);
    }
    // The sort has to be stable so that fields with the same order number keep the sequence they
    // arrived in. Fields A, B and C with orders 2, 1 and 1 come out as B, C, A; a plain sort could
    // swap B and C from one refresh to the next.
    std::stable_sort(selected.begin(), selected.end(),
                     [](const RemoteSurveyField& a, const RemoteSurveyField& b) { return a.order < b.order; });
    return selected;
}

// The hook is tested before the call because calling an empty std::function throws, and a refresh
// may run with no workers installed. The same holds for the two functions below. The hook runs on
// the caller's thread, inside the refresh.
void startSegmentationWarmup() {
    if (BoothSettingsRefresh::hooks().segmentationWarmup) BoothSettingsRefresh::hooks().segmentationWarmup();
}

void startFontPreparation(const QStringList& families) {
    if (BoothSettingsRefresh::hooks().templateFonts) BoothSettingsRefresh::hooks().templateFonts(families);
}

void startOverlayPrefetch(const QList<BoothSettingsRefresh::OverlaySource>& sources) {
    if (BoothSettingsRefresh::hooks().modeOverlays) BoothSettingsRefresh::hooks().modeOverlays(sources);
}

}  // namespace

// Writes the event into the live settings one setter at a time, so until it returns they can hold
// part of the new event and part of the old. Most values go over as they come; the exceptions are
// empty text, absent options, rounded seconds, the chosen template, the survey stages and the
// camera side. Hook calls sit among the setters, and each must stay behind the writes it depends
// on.
void BoothSettings::apply(const RemoteEvent& remote) {
    using namespace BoothSettingsRefresh;

    setBoothType(remote.boothType);
    setEventTitle(remote.startTitle);
    setEventSubtitle(remote.startSubtitle);
    setCountdownSeconds(remote.countdownSeconds);
    setVideoLengthSeconds(remote.videoLengthSeconds);
    setGifFrameCount(remote.gifFrameCount);
    setPrintAutomatically(remote.printAutomatically);
    setCaptureModes(setFromServiceNames<CaptureMode>(remote.captureModes));
    setSharingOptions(setFromServiceNames<SharingOption>(remote.sharingOptions));
    setBackgroundStartColorHex(remote.backgroundStartColorHex);
    setBackgroundEndColorHex(remote.backgroundEndColorHex);
    setPrimaryColorHex(remote.primaryColorHex);
    setTitleColorHex(remote.titleColorHex);
    setSubtitleColorHex(remote.subtitleColorHex);
    setShowGalleryButton(remote.showGalleryButton);
    setSettingsPasscode(remote.settingsPasscode);
    setGallerySlug(remote.gallerySlug);
    setEventUpdatedAt(remote.updatedAt);
    setEventDate(BoothEvent::parseISODate(remote.eventDate));
    setEventName(remote.name);
    setGalleryButtonMode(remote.galleryButtonMode);
    setInEventMenuGalleryButtons(remote.inEventMenuGalleryButtons);
    setStartScreenButtonsPosition(remote.startScreenButtonsPosition);
    setStartScreenButtonsGlass(remote.startScreenButtonsGlass);
    setStartScreenButtonIconScale(remote.startScreenButtonIconScale);
    setStartScreenButtonsCustomLayout(remote.startScreenButtonsCustomLayout);
    setStartScreenButtonPositions(remote.startScreenButtonPositions);
    setStandbyScreenMessageHidden(remote.standbyScreenMessageHidden);
    // An empty address is stored as no address, so a background removed in the event also clears
    // the one held here.
    setEventAutoStartBackgroundUrl(nonEmpty(remote.eventAutoStartBackgroundUrl));

    setRemoteTemplates(remote.templates);
    // Only the presence of such a template matters, so the warm-up starts at most once per refresh
    // however many templates use it. Every later refresh asks again, so the hook must bear
    // repeated calls.
    if (aiBackgroundRemovalTemplate(remote.templates)) startSegmentationWarmup();
    startFontPreparation(templateFontFamilies(remote.templates));

    // The template in use stays chosen, in its new version, while it is
    // listed; otherwise the first template is.
    std::optional<RemoteTemplate> chosen;
    // With template B in use, a new list of A and B gives the new B, a list of A and C gives A,
    // and an empty list gives none.
    if (const std::optional<RemoteTemplate>& current = remoteTemplate()) {
        // The match goes by id and not by content, since an edited template has to be recognised
        // as the same one.
        const auto it = std::find_if(remote.templates.begin(), remote.templates.end(),
                                     [&](const RemoteTemplate& t) { return t.id == current->id; });
        if (it != remote.templates.end()) chosen = *it;
    }
    if (!chosen && !remote.templates.isEmpty()) chosen = remote.templates.first();
    // With an empty list nothing was chosen, and this write clears the template that was in use.
    setRemoteTemplate(chosen);

    setRemoteStickerSet(remote.stickerSet);
    setRemoteAttractScreen(remote.attractScreen);
    setAttractScreenDelaySeconds(remote.attractScreenDelaySeconds);
    // The event gives this length as a fraction while the setting gets whole seconds, so 2.5 is
    // stored as 3.
    setBoomerangRecordingSeconds(roundedSeconds(remote.boomerangRecordingSeconds));
    setGifBoomerangPlaybackSpeed(remote.gifBoomerangPlaybackSpeed);
    setSharedGalleryEnabled(remote.sharedGalleryEnabled);
    setUploadOriginalPhotos(remote.uploadOriginalPhotos);
    // The event's plain passcode is the gallery's. It is separate from the settings passcode and
    // the super gallery passcode, which have fields of their own.
    setGalleryPasscode(remote.passcode);
    setShowPasscodeWithQr(remote.showPasscodeWithQr);
    setSuperGalleryPasscode(remote.superPasscode);
    setAutoPrintTriggerOn(remote.autoPrintTriggerOn);
    setAllowManualPrintAfterAuto(remote.allowManualPrintAfterAuto);
    setMaxPrintsPerSession(remote.maxPrintsPerSession);
    setMaxPrintsPerEvent(remote.maxPrintsPerEvent);
    setQrOnPrints(remote.qrOnPrints);
    setGuestsCanPrintOriginals(remote.guestsCanPrintOriginals);

    setSlowMoIntroVideoUrl(remote.slowMoIntroVideoUrl);
    setSlowMoOutroVideoUrl(remote.slowMoOutroVideoUrl);
    setSlowMoTimelineClips(remote.slowMoTimelineClips);
    setSlowMoRecordingSeconds(remote.slowMoRecordingSeconds);
    setSlowMoImageOverlayUrl(remote.slowMoImageOverlayUrl);
    setSlowMoAnimatedOverlayUrl(remote.slowMoAnimatedOverlayUrl);
    setSlowMoSoundtrackUrl(remote.slowMoSoundtrackUrl);
    setSlowMoCountdownSeconds(remote.slowMoCountdownSeconds);
    setSlowMoOutputWidth(remote.slowMoOutputWidth);
    setSlowMoOutputHeight(remote.slowMoOutputHeight);
    setSlowMoQualityMbps(remote.slowMoQualityMbps);
    setSlowMoReverseBoomerang(remote.slowMoReverseBoomerang);
    setRoamingPhotographerMode(remote.roamingPhotographerMode);
    setCountdownSecondsOtherPhotos(remote.countdownSecondsOtherPhotos);
    setDisplayEachPhotoSeconds(remote.displayEachPhotoSeconds);
    setMakeGifFromPhotos(remote.makeGifFromPhotos);

    setGifOverlayUrl(nonEmpty(remote.gifOverlayUrl));
    setBoomerangOverlayUrl(nonEmpty(remote.boomerangOverlayUrl));
    setVideoOverlayUrl(nonEmpty(remote.videoOverlayUrl));
    setGifOverlayTemplateId(nonEmpty(remote.gifOverlayTemplateId));
    setBoomerangOverlayTemplateId(nonEmpty(remote.boomerangOverlayTemplateId));
    setVideoOverlayTemplateId(nonEmpty(remote.videoOverlayTemplateId));
    // Reads the six values back from the settings instead of from the event, so the worker gets
    // them with empty text already removed. It must therefore stay below the six setters. The
    // order is GIF, boomerang, video, and an entry is passed on even when its mode has no overlay.
    startOverlayPrefetch({{gifOverlayTemplateId(), gifOverlayUrl()},
                          {boomerangOverlayTemplateId(), boomerangOverlayUrl()},
                          {videoOverlayTemplateId(), videoOverlayUrl()}});

    setBeautyFilterEnabled(remote.beautyFilterEnabled);
    // An event that doesn't mention the glam filter gets it switched on, unlike the optional
    // switches further down, which fall back to off.
    setGlamFilterEnabled(remote.glamFilterEnabled.value_or(true));
    setBeautyFilterStrength(remote.beautyFilterStrength);
    setAppSoundsEnabled(remote.appSoundsEnabled);
    setRecordingToneEnabled(remote.recordingToneEnabled);
    setMaxRetakesPerSession(remote.maxRetakesPerSession.value_or(0));
    setAddLocationMetadata(remote.addLocationMetadata.value_or(false));
    setDisableTemplatePreview(remote.disableTemplatePreview.value_or(false));
    setDisableLooksGoodScreen(remote.disableLooksGoodScreen.value_or(false));
    setTapToContinueBetweenPhotos(remote.tapToContinueBetweenPhotos);
    setCropOriginalPhotos(remote.cropOriginalPhotos);
    setGifApplyBoomerangEffect(remote.gifApplyBoomerangEffect);
    setGifCountdownSeconds(remote.gifCountdownSeconds);
    setGifFrameDelayMs(remote.gifFrameDelayMs);
    setGifCountdownFirstPhotoSeconds(remote.gifCountdownFirstPhotoSeconds);
    setGifPhotoReviewSeconds(remote.gifPhotoReviewSeconds);
    setGifOutputSize(remote.gifOutputSize);
    setGifFlipCapture(remote.gifFlipCapture);
    setSlowMoAutoStartSensitivity(remote.slowMoAutoStartSensitivity);
    setSlowMoAutoStartLeadInMs(remote.slowMoAutoStartLeadInMs);
    setSlowMoStabilization(remote.slowMoStabilization);
    setFlashlightDuringVideo(remote.flashlightDuringVideo);
    setPreSessionSurveyEnabled(remote.preSessionSurveyEnabled);
    // The event's general survey switch governs only the questions after the capture; those before
    // the session have their own switch above.
    setPostCaptureSurveyEnabled(remote.surveyEnabled);
    // Both stages are cut from the same list, and a field marked neither "pre" nor "post" appears
    // in neither. The questions are stored even when their switch is off.
    setPreSessionSurveyFields(surveyStage(remote.surveyFields, QLatin1String("pre")));
    setPostCaptureSurveyFields(surveyStage(remote.surveyFields, QLatin1String("post")));
    setRemoteFilters(remote.filters);
    setFilterMode(remote.filterMode);
    setRemoteAiPrompts(remote.aiPrompts);

    setVirtualAttendantEnabled(remote.virtualAttendantEnabled);
    setVaStartScreenUrl(remote.vaStartScreenUrl);
    setVaBeforeCountdownClips(remote.vaBeforeCountdownClips);
    setVaBeforeCountdownRandomize(remote.vaBeforeCountdownRandomize);
    setVaProcessingClips(remote.vaProcessingClips);
    setVaProcessingRandomize(remote.vaProcessingRandomize);
    setVaAfterCaptureClips(remote.vaAfterCaptureClips);
    setVaAfterCaptureRandomize(remote.vaAfterCaptureRandomize);
    setStartScreenBackgroundMode(remote.startScreenBackgroundMode);
    setStartScreenImageUrl(remote.startScreenImageUrl);
    setStartScreenImageFit(remote.startScreenImageFit);
    setStartTitleFontFamily(remote.startTitleFontFamily);
    setStartTitleFontSize(remote.startTitleFontSize);
    setStartMessageHidden(remote.startMessageHidden);
    setButtonIconColorHex(remote.buttonIconColorHex);
    setCaptureButtonLabelColorHex(remote.captureButtonLabelColorHex);
    setCaptureButtonFontFamily(remote.captureButtonFontFamily);
    setCaptureButtonCustomizations(remote.captureButtonCustomizations);
    setCustomizeButtonsEnabled(remote.customizeButtonsEnabled);
    setAttractScreenCloseOnFace(remote.attractScreenCloseOnFace);
    setAttractScreenShowOn(remote.attractScreenShowOn);
    setIdleTimeoutSeconds(remote.idleTimeoutSeconds);
    setStandbyScreenEnabled(remote.standbyScreenEnabled);
    setStandbyScreenMessage(remote.standbyScreenMessage);
    setStandbyScreenMediaUrl(nonEmpty(remote.standbyScreenMediaUrl));
    setEventAutoStartEnabled(remote.eventAutoStartEnabled);
    setEventAutoStartDurationMinutes(remote.eventAutoStartDurationMinutes);
    // Without an assigned window both ends are cleared, so one from an earlier refresh doesn't
    // linger. The window must be tested before its dates are read, as it may be absent.
    setAssignedWindowStart(remote.assignedWindow ? BoothEvent::parseISODate(remote.assignedWindow->accessStartAt)
                                                 : std::nullopt);
    setAssignedWindowEnd(remote.assignedWindow ? BoothEvent::parseISODate(remote.assignedWindow->accessEndAt)
                                               : std::nullopt);
    setDisclaimerEnabled(remote.disclaimerEnabled);
    setDisclaimerTitle(remote.disclaimerTitle);
    setDisclaimerBody(remote.disclaimerBody);
    setHandsFreeModeEnabled(remote.handsFreeModeEnabled);

    // A 360 booth films the guest with its back camera.
    const bool frontOn360 =
        remote.boothType == QLatin1String("360") && remote.cameraFacing == QLatin1String("front");
    // Only the pair "360" and "front" is changed: a 360 booth set to "front" gets "back", while
    // another booth type set to "front" keeps it. Any other value goes through untouched.
    setCameraFacing(frontOn360 ? QStringLiteral("back") : remote.cameraFacing);
    setAutostartEnabled(remote.autostartEnabled);
    setAspectRatioPreset(remote.aspectRatioPreset);
    setScreenOrientation(remote.screenOrientation);
    setMirroringEnabled(remote.mirroringEnabled);
    setAutoExposureEnabled(remote.autoExposureEnabled);
    setExposureCompensation(remote.exposureCompensation);
    setAutoWhiteBalanceEnabled(remote.autoWhiteBalanceEnabled);
    setPhotoIsoMode(remote.photoIsoMode);
    setPhotoIsoValue(remote.photoIsoValue);
    setPhotoShutterSpeed(remote.photoShutterSpeed);
    setPhotoAperture(remote.photoAperture);
    setPhotoWhiteBalance(remote.photoWhiteBalance);
    setVideoIsoMode(remote.videoIsoMode);
    setVideoIsoValue(remote.videoIsoValue);
    setVideoShutterSpeed(remote.videoShutterSpeed);
    setVideoAperture(remote.videoAperture);
    setVideoWhiteBalance(remote.videoWhiteBalance);
    setVideoRecordAudio(remote.videoRecordAudio);
    setVideoCountdownSeconds(remote.videoCountdownSeconds);
    setVideoQualityMbps(remote.videoQualityMbps);
    setVideoSaveOriginal(remote.videoSaveOriginal);
    setVideoPreRecordingText(remote.videoPreRecordingText);
    setVideoIntroUrl(remote.videoIntroUrl);
    setVideoOutroUrl(remote.videoOutroUrl);
    setVideoOutputSize(remote.videoOutputSize);
    setVideoFlipCapture(remote.videoFlipCapture);
    setLiveviewMode(remote.liveviewMode);
    setGalleryLogoUrl(remote.galleryLogoUrl);
    setGalleryHeaderColorHex(remote.galleryHeaderColorHex);
    setGalleryBackgroundColorHex(remote.galleryBackgroundColorHex);
    setShowcaseGalleryEnabled(remote.showcaseGalleryEnabled);
    setGalleryCaptureDisplayMode(remote.galleryCaptureDisplayMode);
    setGalleryDownloadAllEnabled(remote.galleryDownloadAllEnabled);
    setGalleryUseBrandingSettings(remote.galleryUseBrandingSettings);
    setGalleryPasswordHint(remote.galleryPasswordHint);
    setGallerySharePasswordWithGuests(remote.gallerySharePasswordWithGuests);
    setGalleryEmptyStateText(remote.galleryEmptyStateText);
    setSharingStationEnabled(remote.sharingStationEnabled);
    setSharingStationName(nonEmpty(remote.sharingStationName));
    setSharingStationLogoUrl(nonEmpty(remote.sharingStationLogoUrl));
    setSharingStationBackgroundUrl(nonEmpty(remote.sharingStationBackgroundUrl));
    // From here to the media types, a default stands in only when the event leaves the value out.
    // An empty text that is present is stored as it is, unlike the name, logo and background just
    // above.
    setSharingStationCaptureMode(remote.sharingStationCaptureMode.value_or(QStringLiteral("all")));
    setSharingStationHeaderMode(remote.sharingStationHeaderMode.value_or(QStringLiteral("both")));
    setSharingStationLogoSize(remote.sharingStationLogoSize.value_or(70));
    setSharingStationNameSize(remote.sharingStationNameSize.value_or(30));
    setSharingStationNameFont(remote.sharingStationNameFont.value_or(QStringLiteral("default")));
    setSharingStationNameColor(remote.sharingStationNameColor.value_or(QStringLiteral("#FFFFFF")));
    setSharingStationDimPercent(remote.sharingStationDimPercent.value_or(60));
    setSharingStationMediaTypes(
        remote.sharingStationMediaTypes.value_or(QStringLiteral("photo,gif,boomerang,video")));
    setEmailSenderName(remote.emailSenderName);
    setEmailSubject(remote.emailSubject);
    setEmailReplyTo(remote.emailReplyTo);
    setEmailMessagingEnabled(remote.emailMessagingEnabled);
    setEmailMessagingHeadline(remote.emailMessagingHeadline);
    setEmailMessagingBody(remote.emailMessagingBody);
    setTextMessageBody(remote.textMessageBody);
    setPrintingEnabled(remote.printingEnabled);
    setPrintScale(remote.printScale);
    setPrintHorizontalOffset(remote.printHorizontalOffset);
    setPrintVerticalOffset(remote.printVerticalOffset);
}

// Takes over the sharing survey, which arrives as a separate document. The event refresh calls
// none of these three setters, so the two can run in either order without undoing each other.
// Title and questions are replaced even when the survey is switched off.
void BoothSettings::apply(const SharingSurveyData& sharingSurvey) {
    setSharingSurveyEnabled(sharingSurvey.enabled);
    setSharingSurveyTitle(sharingSurvey.title);
    setSharingSurveyQuestions(sharingSurvey.questions);
}
