#include "ModesSettingsUpdate.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"

namespace {

template <typename Record>
QStringList idsOf(const QList<Record>& records) {
    QStringList ids;
    ids.reserve(records.size());
    for (const Record& record : records) ids.append(record.id);
    return ids;
}

}  // namespace

ModesSettingsUpdate ModesSettingsUpdate::fromRemote(const RemoteEvent& e) {
    ModesSettingsUpdate b;
    b.templateIds = idsOf(e.templates);
    b.selectedTemplates = e.templates;
    b.selectedAiPrompts = e.aiPrompts;
    b.aiPromptIds = idsOf(e.aiPrompts);
    b.captureModes = QSet<QString>(e.captureModes.begin(), e.captureModes.end());
    b.countdownSeconds = e.countdownSeconds;
    b.countdownSecondsOtherPhotos = e.countdownSecondsOtherPhotos;
    b.displayEachPhotoSeconds = e.displayEachPhotoSeconds;
    b.makeGifFromPhotos = e.makeGifFromPhotos;
    b.gifOverlayUrl = e.gifOverlayUrl;
    b.boomerangOverlayUrl = e.boomerangOverlayUrl;
    b.videoOverlayUrl = e.videoOverlayUrl;
    b.gifOverlayTemplateId = e.gifOverlayTemplateId;
    b.boomerangOverlayTemplateId = e.boomerangOverlayTemplateId;
    b.videoOverlayTemplateId = e.videoOverlayTemplateId;
    b.roamingPhotographerMode = e.roamingPhotographerMode;
    b.appSoundsEnabled = e.appSoundsEnabled;
    b.recordingToneEnabled = e.recordingToneEnabled;
    b.liveviewMode = e.liveviewMode;
    b.tapToContinueBetweenPhotos = e.tapToContinueBetweenPhotos;
    b.cropOriginalPhotos = e.cropOriginalPhotos;
    b.gifFrameCount = e.gifFrameCount;
    b.gifBoomerangPlaybackSpeed = e.gifBoomerangPlaybackSpeed;
    b.gifApplyBoomerangEffect = e.gifApplyBoomerangEffect;
    b.gifCountdownSeconds = e.gifCountdownSeconds;
    b.gifFrameDelayMs = e.gifFrameDelayMs;
    b.gifCountdownFirstPhotoSeconds = e.gifCountdownFirstPhotoSeconds;
    b.gifPhotoReviewSeconds = e.gifPhotoReviewSeconds;
    b.gifOutputSize = e.gifOutputSize;
    b.gifFlipCapture = e.gifFlipCapture;
    b.boomerangRecordingSeconds = e.boomerangRecordingSeconds;
    b.videoRecordAudio = e.videoRecordAudio;
    b.videoLengthSeconds = e.videoLengthSeconds;
    b.videoCountdownSeconds = e.videoCountdownSeconds;
    b.videoQualityMbps = e.videoQualityMbps;
    b.videoSaveOriginal = e.videoSaveOriginal;
    b.videoPreRecordingText = e.videoPreRecordingText;
    b.videoIntroUrl = e.videoIntroUrl;
    b.videoOutroUrl = e.videoOutroUrl;
    b.videoOutputSize = e.videoOutputSize;
    b.videoFlipCapture = e.videoFlipCapture;
    b.slowMoIntroVideoUrl = e.slowMoIntroVideoUrl;
    b.slowMoOutroVideoUrl = e.slowMoOutroVideoUrl;
    b.slowMoTimelineClips.clear();
    for (const RemoteSlowMoTimelineClip& clip : e.slowMoTimelineClips)
        b.slowMoTimelineClips.append(SlowMoTimelineClipEdit(clip.durationSeconds, clip.speed));
    b.slowMoRecordingSeconds = e.slowMoRecordingSeconds;
    b.slowMoImageOverlayUrl = e.slowMoImageOverlayUrl;
    b.slowMoAnimatedOverlayUrl = e.slowMoAnimatedOverlayUrl;
    b.slowMoSoundtrackUrl = e.slowMoSoundtrackUrl;
    b.slowMoCountdownSeconds = e.slowMoCountdownSeconds;
    b.slowMoOutputWidth = e.slowMoOutputWidth;
    b.slowMoOutputHeight = e.slowMoOutputHeight;
    b.slowMoQualityMbps = e.slowMoQualityMbps;
    b.slowMoReverseBoomerang = e.slowMoReverseBoomerang;
    b.slowMoStabilization = e.slowMoStabilization;
    b.showcaseGalleryEnabled = e.showcaseGalleryEnabled;
    b.sharingStationEnabled = e.sharingStationEnabled;
    b.sharingStationName = e.sharingStationName;
    b.sharingStationLogoUrl = e.sharingStationLogoUrl;
    b.sharingStationBackgroundUrl = e.sharingStationBackgroundUrl;
    b.sharingStationCaptureMode = e.sharingStationCaptureMode.value_or(QStringLiteral("all"));
    return b;
}

QJsonObject ModesSettingsUpdate::toJson() const {
    using SettingsFieldValue::finite;
    return Json::Writer()
        .set(QStringLiteral("templateIds"), templateIds)
        .set(QStringLiteral("aiPromptIds"), aiPromptIds)
        .set(QStringLiteral("captureModes"), SettingsFieldValue::sortedList(captureModes))
        .set(QStringLiteral("countdownSeconds"), countdownSeconds)
        .set(QStringLiteral("countdownSecondsOtherPhotos"), countdownSecondsOtherPhotos)
        .set(QStringLiteral("displayEachPhotoSeconds"), displayEachPhotoSeconds)
        .set(QStringLiteral("makeGifFromPhotos"), makeGifFromPhotos)
        .set(QStringLiteral("gifOverlayUrl"), gifOverlayUrl)
        .set(QStringLiteral("boomerangOverlayUrl"), boomerangOverlayUrl)
        .set(QStringLiteral("videoOverlayUrl"), videoOverlayUrl)
        .set(QStringLiteral("gifOverlayTemplateId"), gifOverlayTemplateId)
        .set(QStringLiteral("boomerangOverlayTemplateId"), boomerangOverlayTemplateId)
        .set(QStringLiteral("videoOverlayTemplateId"), videoOverlayTemplateId)
        .set(QStringLiteral("roamingPhotographerMode"), roamingPhotographerMode)
        .set(QStringLiteral("appSoundsEnabled"), appSoundsEnabled)
        .set(QStringLiteral("recordingToneEnabled"), recordingToneEnabled)
        .set(QStringLiteral("liveviewMode"), liveviewMode)
        .set(QStringLiteral("tapToContinueBetweenPhotos"), tapToContinueBetweenPhotos)
        .set(QStringLiteral("cropOriginalPhotos"), cropOriginalPhotos)
        .set(QStringLiteral("gifFrameCount"), gifFrameCount)
        .set(QStringLiteral("gifBoomerangPlaybackSpeed"), gifBoomerangPlaybackSpeed)
        .set(QStringLiteral("gifApplyBoomerangEffect"), gifApplyBoomerangEffect)
        .set(QStringLiteral("gifCountdownSeconds"), gifCountdownSeconds)
        .set(QStringLiteral("gifFrameDelayMs"), gifFrameDelayMs)
        .set(QStringLiteral("gifCountdownFirstPhotoSeconds"), gifCountdownFirstPhotoSeconds)
        .set(QStringLiteral("gifPhotoReviewSeconds"), gifPhotoReviewSeconds)
        .set(QStringLiteral("gifOutputSize"), gifOutputSize)
        .set(QStringLiteral("gifFlipCapture"), gifFlipCapture)
        .set(QStringLiteral("boomerangRecordingSeconds"), finite(boomerangRecordingSeconds))
        .set(QStringLiteral("videoRecordAudio"), videoRecordAudio)
        .set(QStringLiteral("videoLengthSeconds"), videoLengthSeconds)
        .set(QStringLiteral("videoCountdownSeconds"), videoCountdownSeconds)
        .set(QStringLiteral("videoQualityMbps"), videoQualityMbps)
        .set(QStringLiteral("videoSaveOriginal"), videoSaveOriginal)
        .set(QStringLiteral("videoPreRecordingText"), videoPreRecordingText)
        .set(QStringLiteral("videoIntroUrl"), videoIntroUrl)
        .set(QStringLiteral("videoOutroUrl"), videoOutroUrl)
        .set(QStringLiteral("videoOutputSize"), videoOutputSize)
        .set(QStringLiteral("videoFlipCapture"), videoFlipCapture)
        .set(QStringLiteral("slowMoIntroVideoUrl"), slowMoIntroVideoUrl)
        .set(QStringLiteral("slowMoOutroVideoUrl"), slowMoOutroVideoUrl)
        .set(QStringLiteral("slowMoTimelineClips"), slowMoTimelineClips)
        .set(QStringLiteral("slowMoRecordingSeconds"), finite(slowMoRecordingSeconds))
        .set(QStringLiteral("slowMoImageOverlayUrl"), slowMoImageOverlayUrl)
        .set(QStringLiteral("slowMoAnimatedOverlayUrl"), slowMoAnimatedOverlayUrl)
        .set(QStringLiteral("slowMoSoundtrackUrl"), slowMoSoundtrackUrl)
        .set(QStringLiteral("slowMoCountdownSeconds"), slowMoCountdownSeconds)
        .set(QStringLiteral("slowMoOutputWidth"), slowMoOutputWidth)
        .set(QStringLiteral("slowMoOutputHeight"), slowMoOutputHeight)
        .set(QStringLiteral("slowMoQualityMbps"), slowMoQualityMbps)
        .set(QStringLiteral("slowMoReverseBoomerang"), slowMoReverseBoomerang)
        .set(QStringLiteral("slowMoStabilization"), slowMoStabilization)
        .set(QStringLiteral("showcaseGalleryEnabled"), showcaseGalleryEnabled)
        .object();
}

const SettingsBodyFields<ModesSettingsUpdate>& ModesSettingsUpdate::fields() {
    using B = ModesSettingsUpdate;
    static const SettingsBodyFields<B> table = SettingsBodyFields<B>()
        .add(QStringLiteral("templateIds"), &B::templateIds)
        .add(QStringLiteral("selectedTemplates"), &B::selectedTemplates)
        .add(QStringLiteral("selectedAiPrompts"), &B::selectedAiPrompts)
        .add(QStringLiteral("aiPromptIds"), &B::aiPromptIds)
        .add(QStringLiteral("captureModes"), &B::captureModes)
        .add(QStringLiteral("countdownSeconds"), &B::countdownSeconds)
        .add(QStringLiteral("countdownSecondsOtherPhotos"), &B::countdownSecondsOtherPhotos)
        .add(QStringLiteral("displayEachPhotoSeconds"), &B::displayEachPhotoSeconds)
        .add(QStringLiteral("makeGifFromPhotos"), &B::makeGifFromPhotos)
        .add(QStringLiteral("gifOverlayUrl"), &B::gifOverlayUrl)
        .add(QStringLiteral("boomerangOverlayUrl"), &B::boomerangOverlayUrl)
        .add(QStringLiteral("videoOverlayUrl"), &B::videoOverlayUrl)
        .add(QStringLiteral("gifOverlayTemplateId"), &B::gifOverlayTemplateId)
        .add(QStringLiteral("boomerangOverlayTemplateId"), &B::boomerangOverlayTemplateId)
        .add(QStringLiteral("videoOverlayTemplateId"), &B::videoOverlayTemplateId)
        .add(QStringLiteral("roamingPhotographerMode"), &B::roamingPhotographerMode)
        .add(QStringLiteral("appSoundsEnabled"), &B::appSoundsEnabled)
        .add(QStringLiteral("recordingToneEnabled"), &B::recordingToneEnabled)
        .add(QStringLiteral("liveviewMode"), &B::liveviewMode)
        .add(QStringLiteral("tapToContinueBetweenPhotos"), &B::tapToContinueBetweenPhotos)
        .add(QStringLiteral("cropOriginalPhotos"), &B::cropOriginalPhotos)
        .add(QStringLiteral("gifFrameCount"), &B::gifFrameCount)
        .add(QStringLiteral("gifBoomerangPlaybackSpeed"), &B::gifBoomerangPlaybackSpeed)
        .add(QStringLiteral("gifApplyBoomerangEffect"), &B::gifApplyBoomerangEffect)
        .add(QStringLiteral("gifCountdownSeconds"), &B::gifCountdownSeconds)
        .add(QStringLiteral("gifFrameDelayMs"), &B::gifFrameDelayMs)
        .add(QStringLiteral("gifCountdownFirstPhotoSeconds"), &B::gifCountdownFirstPhotoSeconds)
        .add(QStringLiteral("gifPhotoReviewSeconds"), &B::gifPhotoReviewSeconds)
        .add(QStringLiteral("gifOutputSize"), &B::gifOutputSize)
        .add(QStringLiteral("gifFlipCapture"), &B::gifFlipCapture)
        .add(QStringLiteral("boomerangRecordingSeconds"), &B::boomerangRecordingSeconds)
        .add(QStringLiteral("videoRecordAudio"), &B::videoRecordAudio)
        .add(QStringLiteral("videoLengthSeconds"), &B::videoLengthSeconds)
        .add(QStringLiteral("videoCountdownSeconds"), &B::videoCountdownSeconds)
        .add(QStringLiteral("videoQualityMbps"), &B::videoQualityMbps)
        .add(QStringLiteral("videoSaveOriginal"), &B::videoSaveOriginal)
        .add(QStringLiteral("videoPreRecordingText"), &B::videoPreRecordingText)
        .add(QStringLiteral("videoIntroUrl"), &B::videoIntroUrl)
        .add(QStringLiteral("videoOutroUrl"), &B::videoOutroUrl)
        .add(QStringLiteral("videoOutputSize"), &B::videoOutputSize)
        .add(QStringLiteral("videoFlipCapture"), &B::videoFlipCapture)
        .add(QStringLiteral("slowMoIntroVideoUrl"), &B::slowMoIntroVideoUrl)
        .add(QStringLiteral("slowMoOutroVideoUrl"), &B::slowMoOutroVideoUrl)
        .add(QStringLiteral("slowMoTimelineClips"), &B::slowMoTimelineClips)
        .add(QStringLiteral("slowMoRecordingSeconds"), &B::slowMoRecordingSeconds)
        .add(QStringLiteral("slowMoImageOverlayUrl"), &B::slowMoImageOverlayUrl)
        .add(QStringLiteral("slowMoAnimatedOverlayUrl"), &B::slowMoAnimatedOverlayUrl)
        .add(QStringLiteral("slowMoSoundtrackUrl"), &B::slowMoSoundtrackUrl)
        .add(QStringLiteral("slowMoCountdownSeconds"), &B::slowMoCountdownSeconds)
        .add(QStringLiteral("slowMoOutputWidth"), &B::slowMoOutputWidth)
        .add(QStringLiteral("slowMoOutputHeight"), &B::slowMoOutputHeight)
        .add(QStringLiteral("slowMoQualityMbps"), &B::slowMoQualityMbps)
        .add(QStringLiteral("slowMoReverseBoomerang"), &B::slowMoReverseBoomerang)
        .add(QStringLiteral("slowMoStabilization"), &B::slowMoStabilization)
        .add(QStringLiteral("showcaseGalleryEnabled"), &B::showcaseGalleryEnabled)
        .add(QStringLiteral("sharingStationEnabled"), &B::sharingStationEnabled)
        .add(QStringLiteral("sharingStationName"), &B::sharingStationName)
        .add(QStringLiteral("sharingStationLogoUrl"), &B::sharingStationLogoUrl)
        .add(QStringLiteral("sharingStationBackgroundUrl"), &B::sharingStationBackgroundUrl)
        .add(QStringLiteral("sharingStationCaptureMode"), &B::sharingStationCaptureMode);
    return table;
}
