#pragma once

#include "Model/ModesSubSection.h"
#include "Model/RemoteAiPrompt.h"
#include "Model/RemoteTemplate.h"
#include "Model/SettingsBodyFields.h"
#include "Model/SlowMoTimelineClipEdit.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct RemoteEvent;

// The one body of the capture modes tab: every capture-mode setting of one
// event while the tab edits it, sent whole as the PATCH of the event.
//
// Wire rule: 53 keys, each under its field's name. Optional texts are left
// out when absent (an empty text is sent as ""), never null; numbers that
// are not finite are left out too. `captureModes` goes as an array in sorted
// order (the set has none); the id lists and the timeline in list order.
// `selectedTemplates` and `selectedAiPrompts` (the preview's display
// copies) and the five sharing-station copies are carried and compared but
// never sent: the sharing-station tab saves those.
//
// Equality covers all 60 fields: lists in order, `captureModes` as a set,
// templates and prompts by id, timeline segments by id, duration and speed.
// Any change of any field, unsent ones included, is an edit.
struct ModesSettingsUpdate {
    QStringList templateIds;
    QList<RemoteTemplate> selectedTemplates;
    QList<RemoteAiPrompt> selectedAiPrompts;
    QStringList aiPromptIds;
    // Every key the event holds, the unknown ones included, travels back.
    QSet<QString> captureModes{QStringLiteral("photo")};
    qint64 countdownSeconds = 3;
    qint64 countdownSecondsOtherPhotos = 3;
    qint64 displayEachPhotoSeconds = 2;
    bool makeGifFromPhotos = false;
    std::optional<QString> gifOverlayUrl;
    std::optional<QString> boomerangOverlayUrl;
    std::optional<QString> videoOverlayUrl;
    std::optional<QString> gifOverlayTemplateId;
    std::optional<QString> boomerangOverlayTemplateId;
    std::optional<QString> videoOverlayTemplateId;
    bool roamingPhotographerMode = false;
    bool appSoundsEnabled = true;
    bool recordingToneEnabled = true;
    QString liveviewMode = QStringLiteral("on");
    bool tapToContinueBetweenPhotos = false;
    QString cropOriginalPhotos = QStringLiteral("none");
    qint64 gifFrameCount = 4;
    QString gifBoomerangPlaybackSpeed = QStringLiteral("medium");
    bool gifApplyBoomerangEffect = false;
    qint64 gifCountdownSeconds = 0;
    qint64 gifFrameDelayMs = 300;
    qint64 gifCountdownFirstPhotoSeconds = 5;
    qint64 gifPhotoReviewSeconds = 2;
    QString gifOutputSize = QStringLiteral("rect720p");
    bool gifFlipCapture = false;
    double boomerangRecordingSeconds = 2.5;
    bool videoRecordAudio = true;
    qint64 videoLengthSeconds = 8;
    qint64 videoCountdownSeconds = 5;
    qint64 videoQualityMbps = 4;
    bool videoSaveOriginal = false;
    std::optional<QString> videoPreRecordingText;
    std::optional<QString> videoIntroUrl;
    std::optional<QString> videoOutroUrl;
    QString videoOutputSize = QStringLiteral("rect720p");
    bool videoFlipCapture = false;
    std::optional<QString> slowMoIntroVideoUrl;
    std::optional<QString> slowMoOutroVideoUrl;
    QList<SlowMoTimelineClipEdit> slowMoTimelineClips;
    double slowMoRecordingSeconds = 6.0;
    std::optional<QString> slowMoImageOverlayUrl;
    std::optional<QString> slowMoAnimatedOverlayUrl;
    std::optional<QString> slowMoSoundtrackUrl;
    qint64 slowMoCountdownSeconds = 5;
    qint64 slowMoOutputWidth = 1080;
    qint64 slowMoOutputHeight = 1920;
    qint64 slowMoQualityMbps = 4;
    bool slowMoReverseBoomerang = false;
    QString slowMoStabilization = QStringLiteral("medium");
    bool showcaseGalleryEnabled = false;
    // Copies of the sharing-station settings: compared, never sent.
    bool sharingStationEnabled = false;
    std::optional<QString> sharingStationName;
    std::optional<QString> sharingStationLogoUrl;
    std::optional<QString> sharingStationBackgroundUrl;
    QString sharingStationCaptureMode = QStringLiteral("all");

    // From the event document: the ids of its templates and prompts (with
    // the records as display copies), its capture modes as a set, one new
    // segment per timeline entry, "all" for a missing sharing-station capture
    // mode, every other field as the document holds it.
    static ModesSettingsUpdate fromRemote(const RemoteEvent& remote);
    QJsonObject toJson() const;
    bool operator==(const ModesSettingsUpdate&) const = default;

    static const SettingsBodyFields<ModesSettingsUpdate>& fields();
};
