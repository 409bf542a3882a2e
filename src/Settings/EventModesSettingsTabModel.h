#pragma once

#include "Content/OverlayManagerRowModel.h"
#include "Content/PhotoLayoutManagerRowModel.h"
#include "Model/ModesSettingsUpdate.h"
#include "Model/ModesSubSection.h"
#include "Model/RemoteAiPrompt.h"
#include "Model/RemoteTemplate.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTabController.h"
#include "Settings/SlowMoSegmentListModel.h"
#include "UI/AssetUploadActions.h"
#include "UI/MacNavItem.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ContentStore;

// What the capture modes tab shows and does, for EventModesSettingsTab. It
// edits the editor's modes body through the editor's modes controller
// (which loads it, autosaves 1.2 s after the last edit, sends one request at
// a time and writes the tab's debug lines) and keeps the selected page in
// the editor (`modesSub`, by case name), so both outlive the view.
//
// Pages by booth type (exact text, first match): "Virtual" Photo; "360" 360
// Video and Showcase Gallery; "DSLR" and "Mirror" Photo, GIF, Boomerang,
// Video, AI Cards, Slo-Mo, Showcase Gallery; any other the same without
// Slo-Mo. The editor's page shows when offered, else the first offered
// page; that fallback never writes the editor's page.
//
// Switches (navigation row and page header alike) write one fact of the
// body and save at once; the edit also arms the autosave, so the same body
// goes again after the pause. Photo, GIF, Boomerang, Video and AI Cards add
// or remove their key of `captureModes` ("testimonial" for Video) and touch
// no other key; Showcase Gallery writes `showcaseGalleryEnabled`.
//
// Photo templates and AI prompts: the account's lists load once through the
// content store (a failure leaves them empty, silently, and the next showing
// tries again); toggling one adds or removes it from the choice (on a
// "Virtual" event only square print templates stay), writes the ids and the
// display copy into the body and saves at once.
//
// Addresses from the service (the showcase link, previews) are used only
// over http(s); ids go into paths as one encoded segment each.
//
// GIF, boomerang and video pages: texts of their rows, whole-number sliders
// cut toward zero, boomerang seconds kept in tenths, the video clips
// uploaded and then saved (awaited) with the new address.
//
// Slow motion: the timeline (presets, segments, figures) and the page's
// uploads, overlays, size, countdown and reset. While the view shows the
// Recording block (`slowMoRecordingShown`), every change of the recording
// seconds, by any writer, clamps the segments to the new budget. Removals,
// cleared overlays and the reset leave the addresses absent; the tab sends
// a key the service holds and the body no longer does as null.
//
// Main thread only.
class EventModesSettingsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventSettingsViewModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(SettingsTabController* controller READ controller NOTIFY editorChanged)
    Q_PROPERTY(QString boothType READ boothType NOTIFY editorChanged)
    Q_PROPERTY(bool isVirtual READ isVirtual NOTIFY editorChanged)
    Q_PROPERTY(QStringList pages READ pageIds NOTIFY editorChanged)
    Q_PROPERTY(QQmlListProperty<MacNavItem> navItems READ navItems NOTIFY editorChanged)
    Q_PROPERTY(QString navDescription READ navDescription NOTIFY editorChanged)
    // The effective page: its title (the navigation id), description,
    // content (case name) and the spacing of its rows.
    Q_PROPERTY(QString activeTitle READ activeTitle NOTIFY activeSubChanged)
    Q_PROPERTY(QString description READ activeDescription NOTIFY activeSubChanged)
    Q_PROPERTY(QString content READ content NOTIFY activeSubChanged)
    Q_PROPERTY(double contentSpacing READ contentSpacing NOTIFY activeSubChanged)
    Q_PROPERTY(bool hasHeaderToggle READ hasHeaderToggle NOTIFY activeSubChanged)
    Q_PROPERTY(bool headerToggleOn READ headerToggleOn NOTIFY formChanged)

    // Showcase gallery.
    Q_PROPERTY(QString showcaseHint READ showcaseHint NOTIFY editorChanged)
    Q_PROPERTY(QString showcaseLink READ showcaseLinkText NOTIFY editorChanged)
    Q_PROPERTY(bool hasShowcaseLink READ hasShowcaseLink NOTIFY editorChanged)

    // Photo page.
    Q_PROPERTY(QString templatesHint READ templatesHint NOTIFY editorChanged)
    Q_PROPERTY(QString countdownLabel READ countdownLabel NOTIFY editorChanged)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY formChanged)
    Q_PROPERTY(QString otherPhotosCountdownText READ otherPhotosCountdownText NOTIFY formChanged)
    Q_PROPERTY(QString displayEachPhotoText READ displayEachPhotoText NOTIFY formChanged)
    Q_PROPERTY(bool showsGifLink READ showsGifLink NOTIFY formChanged)
    Q_PROPERTY(QVariantList liveviewOptions READ liveviewOptions CONSTANT)
    Q_PROPERTY(QVariantList cropOptions READ cropOptions CONSTANT)
    Q_PROPERTY(bool templatesLoaded READ templatesLoaded NOTIFY templatesChanged)
    Q_PROPERTY(bool loadingTemplates READ loadingTemplates NOTIFY templatesChanged)
    Q_PROPERTY(PhotoLayoutManagerRowModel* layoutManagerRow READ layoutManagerRow CONSTANT)

    // AI capture and AI cards.
    Q_PROPERTY(bool aiCaptureExpanded READ aiCaptureExpanded WRITE setAiCaptureExpanded NOTIFY aiCaptureExpandedChanged)
    Q_PROPERTY(QString aiCaptureDescription READ aiCaptureDescription NOTIFY editorChanged)
    // "spinner", "empty" or "cards".
    Q_PROPERTY(QString aiGridState READ aiGridState NOTIFY aiPromptsChanged)
    // Each card: {id, name, selected, previewUrl ("" when the wand shows)}.
    Q_PROPERTY(QVariantList aiPromptCards READ aiPromptCards NOTIFY aiPromptsChanged)
    Q_PROPERTY(QString noAiPromptsText READ noAiPromptsText CONSTANT)

    // GIF.
    Q_PROPERTY(QString gifFrameCountText READ gifFrameCountText NOTIFY formChanged)
    Q_PROPERTY(QString gifFrameDelayText READ gifFrameDelayText NOTIFY formChanged)
    Q_PROPERTY(QString gifCountdownFirstPhotoText READ gifCountdownFirstPhotoText NOTIFY formChanged)
    Q_PROPERTY(QString gifCountdownText READ gifCountdownText NOTIFY formChanged)
    Q_PROPERTY(QString gifPhotoReviewText READ gifPhotoReviewText NOTIFY formChanged)
    Q_PROPERTY(QVariantList gifOutputOptions READ gifOutputOptions CONSTANT)
    Q_PROPERTY(QVariantList playbackSpeedOptions READ playbackSpeedOptions CONSTANT)
    // Boomerang.
    Q_PROPERTY(QString boomerangSecondsText READ boomerangSecondsText NOTIFY formChanged)
    // Video.
    Q_PROPERTY(QVariantList videoOutputOptions READ videoOutputOptions CONSTANT)
    Q_PROPERTY(QVariantList recordAudioOptions READ recordAudioOptions CONSTANT)
    Q_PROPERTY(QString videoRecordAudio READ videoRecordAudio WRITE setVideoRecordAudio NOTIFY formChanged)
    Q_PROPERTY(QString videoCountdownText READ videoCountdownText NOTIFY formChanged)
    Q_PROPERTY(QString videoQualityText READ videoQualityText NOTIFY formChanged)
    Q_PROPERTY(QString videoLengthText READ videoLengthText NOTIFY formChanged)
    Q_PROPERTY(AssetUploadActions* videoIntroActions READ videoIntroActions CONSTANT)
    Q_PROPERTY(AssetUploadActions* videoOutroActions READ videoOutroActions CONSTANT)

    // Slow-motion timeline.
    Q_PROPERTY(bool slowMoRecordingShown READ slowMoRecordingShown WRITE setSlowMoRecordingShown NOTIFY slowMoRecordingShownChanged)
    Q_PROPERTY(QString recordingSecondsText READ recordingSecondsText NOTIFY formChanged)
    Q_PROPERTY(QString forwardsText READ forwardsText NOTIFY formChanged)
    Q_PROPERTY(QString backwardsText READ backwardsText NOTIFY formChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY formChanged)
    Q_PROPERTY(double finalDurationSeconds READ finalDurationSeconds NOTIFY formChanged)
    Q_PROPERTY(QString finalDurationText READ finalDurationText NOTIFY formChanged)
    Q_PROPERTY(QString fileSizeText READ fileSizeText NOTIFY formChanged)
    // Per preset, in order: one bool per segment, true for a slow one.
    Q_PROPERTY(QVariantList presetGlyphs READ presetGlyphs CONSTANT)
    // The preset whose speeds the timeline has exactly; -1 for none.
    Q_PROPERTY(int activePreset READ activePreset NOTIFY formChanged)
    Q_PROPERTY(bool canAddSegment READ canAddSegment NOTIFY formChanged)
    Q_PROPERTY(SlowMoSegmentListModel* segments READ segments CONSTANT)

    // Slow-motion page.
    Q_PROPERTY(bool showsCameraNote READ showsCameraNote NOTIFY editorChanged)
    Q_PROPERTY(QString cameraNoteText READ cameraNoteText CONSTANT)
    Q_PROPERTY(AssetUploadActions* slowMoIntroActions READ slowMoIntroActions CONSTANT)
    Q_PROPERTY(AssetUploadActions* slowMoOutroActions READ slowMoOutroActions CONSTANT)
    Q_PROPERTY(AssetUploadActions* slowMoSoundtrackActions READ slowMoSoundtrackActions CONSTANT)
    Q_PROPERTY(OverlayManagerRowModel* slowMoImageOverlayManager READ slowMoImageOverlayManager NOTIFY slowMoOverlayRowsChanged)
    Q_PROPERTY(OverlayManagerRowModel* slowMoAnimatedOverlayManager READ slowMoAnimatedOverlayManager NOTIFY slowMoOverlayRowsChanged)
    Q_PROPERTY(QVariantList slowMoOutputSizeOptions READ slowMoOutputSizeOptions CONSTANT)
    Q_PROPERTY(QVariantList slowMoCountdownOptions READ slowMoCountdownOptions CONSTANT)
    Q_PROPERTY(QVariantList stabilizationOptions READ stabilizationOptions CONSTANT)
    Q_PROPERTY(QString slowMoOutputSize READ slowMoOutputSize WRITE setSlowMoOutputSize NOTIFY formChanged)
    Q_PROPERTY(QString slowMoCountdown READ slowMoCountdown WRITE setSlowMoCountdown NOTIFY formChanged)
    Q_PROPERTY(QString slowMoQualityText READ slowMoQualityText NOTIFY formChanged)
    Q_PROPERTY(bool showResetSlowMoConfirmation READ showResetSlowMoConfirmation WRITE setShowResetSlowMoConfirmation NOTIFY showResetSlowMoConfirmationChanged)

public:
    explicit EventModesSettingsTabModel(QObject* parent = nullptr);
    ~EventModesSettingsTabModel() override;

    // The page descriptions and texts.
    static QString description(ModesSubSection page);
    static QList<ModesSubSection> pages(const QString& boothType);
    static QString showcaseHint(const QString& boothType);
    // The whole number and " sec" ("%lld sec").
    static QString secondsText(qint64 seconds);
    // "Off" at 0, else secondsText.
    static QString offOrSecondsText(qint64 seconds);
    // The overlay row's hint for an output size key.
    static QString overlayHint(const QString& sizePreset);
    static QString noAiPromptsText();
    static QString showcaseUnavailableText();

    EventSettingsViewModel* editor() const { return m_editor; }
    void setEditor(EventSettingsViewModel* editor);
    SettingsTabController* controller() const;
    // The content store the lists load through (ContentStore::shared() by default).
    void setContentStore(ContentStore* store) { m_contentStore = store; }

    QString boothType() const;
    bool isVirtual() const { return boothType() == QLatin1String("Virtual"); }
    QList<ModesSubSection> pages() const { return pages(boothType()); }
    QStringList pageIds() const;
    QQmlListProperty<MacNavItem> navItems();
    const QList<MacNavItem*>& navItemList() const { return m_navItems; }
    QString navDescription() const;
    ModesSubSection activeSub() const;
    QString activeTitle() const { return rawValue(activeSub()); }
    QString activeDescription() const { return description(activeSub()); }
    QString content() const { return caseName(activeSub()); }
    double contentSpacing() const;
    // A navigation row was chosen by its id (the page's title): that page
    // of the list becomes the editor's page; other ids change nothing.
    Q_INVOKABLE void select(const QString& id);
    // Moves the editor to `page` (the GIF link does so), offered or not.
    Q_INVOKABLE void setSub(const QString& caseName);

    static bool hasToggle(ModesSubSection page);
    bool toggleOn(ModesSubSection page) const;
    // Writes the page's switch and saves at once (the autosave follows).
    void setToggle(ModesSubSection page, bool on);
    bool hasHeaderToggle() const { return hasToggle(activeSub()); }
    bool headerToggleOn() const { return toggleOn(activeSub()); }
    Q_INVOKABLE void setHeaderToggle(bool on) { setToggle(activeSub(), on); }

    // Showcase: origin + "/events/" + the encoded service id + "/showcase".
    std::optional<QUrl> showcaseLink() const;
    QString showcaseLinkText() const;
    bool hasShowcaseLink() const { return showcaseLink().has_value(); }
    QString showcaseHint() const { return showcaseHint(boothType()); }
    Q_INVOKABLE void openShowcase() const;
    Q_INVOKABLE void copyShowcaseLink() const;

    // Photo page.
    QString templatesHint() const;
    QString countdownLabel() const;
    QString countdownText() const { return secondsText(body().countdownSeconds); }
    QString otherPhotosCountdownText() const { return secondsText(body().countdownSecondsOtherPhotos); }
    QString displayEachPhotoText() const { return offOrSecondsText(body().displayEachPhotoSeconds); }
    bool showsGifLink() const { return body().makeGifFromPhotos; }
    static QVariantList liveviewOptions();
    static QVariantList cropOptions();
    // A slider's value as the whole number the body keeps.
    Q_INVOKABLE void setWholeSeconds(const QString& field, double value);
    Q_INVOKABLE void setField(const QString& field, const QVariant& value);

    const QList<RemoteTemplate>& templates() const { return m_templates; }
    bool templatesLoaded() const { return m_templatesLoaded; }
    bool loadingTemplates() const { return m_loadingTemplates; }
    // The event's chosen templates (the body's display copy).
    QList<RemoteTemplate> selectedTemplates() const { return body().selectedTemplates; }
    Q_INVOKABLE void loadTemplates() { loadTemplatesAndWait(); }
    QCoro::Task<void> loadTemplatesAndWait();
    void toggleTemplate(const RemoteTemplate& templ);
    PhotoLayoutManagerRowModel* layoutManagerRow() const { return m_layoutRow; }
    void macEditHandler(const RemoteTemplate& templ) const;
    void macCreateHandler() const;

    // Overlay rows: one per mode key ("gif", "boomerang", "video"), kept
    // for the tab's life and following the body; null for another key.
    Q_INVOKABLE OverlayManagerRowModel* modeOverlayManager(const QString& mode);

    // AI capture and AI cards.
    bool aiCaptureExpanded() const;
    void setAiCaptureExpanded(bool expanded);
    QString aiCaptureDescription() const;
    const QList<RemoteAiPrompt>& aiPrompts() const { return m_aiPrompts; }
    bool loadingAiPrompts() const { return m_loadingAiPrompts; }
    QList<RemoteAiPrompt> selectedAiPrompts() const { return body().selectedAiPrompts; }
    QString aiGridState() const;
    QVariantList aiPromptCards() const;
    Q_INVOKABLE void loadAiPrompts() { loadAiPromptsAndWait(); }
    QCoro::Task<void> loadAiPromptsAndWait();
    void toggleAiPrompt(const RemoteAiPrompt& prompt);
    Q_INVOKABLE void toggleAiPromptById(const QString& id);
    // The preview's address when it is an http(s) URL; none shows the wand.
    static std::optional<QUrl> previewAddress(const RemoteAiPrompt& prompt);

    // The account's templates and prompts when they are already at hand (a
    // picture of the tab): the loads then keep them.
    void setAccountLists(QList<RemoteTemplate> templates, QList<RemoteAiPrompt> prompts);

    // The body as it stands (defaults without an editor).
    ModesSettingsUpdate body() const;

    // ---- GIF, boomerang, video ----
    // `printf` of one number into a text (ties to even, as C has them).
    static QString printfText(const char* format, double value);
    static QString printfText(const char* format, qint64 value);
    QString gifFrameCountText() const;
    QString gifFrameDelayText() const;
    QString gifCountdownFirstPhotoText() const { return secondsText(body().gifCountdownFirstPhotoSeconds); }
    QString gifCountdownText() const;
    QString gifPhotoReviewText() const { return offOrSecondsText(body().gifPhotoReviewSeconds); }
    static QVariantList gifOutputOptions();
    static QVariantList playbackSpeedOptions();
    QString boomerangSecondsText() const;
    // The slider's value in whole tenths of a second.
    Q_INVOKABLE void setBoomerangSeconds(double seconds);
    static QVariantList videoOutputOptions();
    static QVariantList recordAudioOptions();
    QString videoRecordAudio() const;
    void setVideoRecordAudio(const QString& value);
    QString videoCountdownText() const { return secondsText(body().videoCountdownSeconds); }
    QString videoQualityText() const;
    QString videoLengthText() const { return secondsText(body().videoLengthSeconds); }
    AssetUploadActions* videoIntroActions() const { return m_videoIntro; }
    AssetUploadActions* videoOutroActions() const { return m_videoOutro; }

    // ---- slow-motion timeline ----
    static const QList<QList<double>>& timelinePresets();
    bool slowMoRecordingShown() const { return m_slowMoRecordingShown; }
    void setSlowMoRecordingShown(bool shown);
    double usedRecordingSeconds() const;
    double maxDuration(const SlowMoTimelineClipEdit& segment) const;
    double finalDurationSeconds() const;
    double fileSizeMegabytes() const;
    QString recordingSecondsText() const;
    QString forwardsText() const;
    QString backwardsText() const;
    QString totalText() const;
    QString finalDurationText() const;
    QString fileSizeText() const;
    static QVariantList presetGlyphs();
    int activePreset() const;
    bool canAddSegment() const;
    SlowMoSegmentListModel* segments() const { return m_segments; }
    // "%.2gx", "%.1f sec", "Segment %lld".
    static QString speedText(double speed);
    static QString segmentDurationText(double seconds);
    static QString segmentTitle(qint64 position);
    void applyPreset(const QList<double>& speeds);
    Q_INVOKABLE void applyPresetAt(int index);
    Q_INVOKABLE void addSegment();
    Q_INVOKABLE void deleteSegment(const QString& id);
    Q_INVOKABLE void setSegmentDuration(const QString& id, double seconds);
    Q_INVOKABLE void setSegmentSpeed(const QString& id, double speed);
    Q_INVOKABLE void setSlowMoRecordingSeconds(double seconds);
    void clampSegmentsToRecordingBudget(double budget);

    // ---- slow-motion page ----
    bool showsCameraNote() const;
    static QString cameraNoteText();
    AssetUploadActions* slowMoIntroActions() const { return m_slowMoIntro; }
    AssetUploadActions* slowMoOutroActions() const { return m_slowMoOutro; }
    AssetUploadActions* slowMoSoundtrackActions() const { return m_slowMoSoundtrack; }
    OverlayManagerRowModel* slowMoImageOverlayManager();
    OverlayManagerRowModel* slowMoAnimatedOverlayManager();
    static QString imageOverlayBlockedNote();
    static QString animatedOverlayBlockedNote();
    static QVariantList slowMoOutputSizeOptions();
    static QVariantList slowMoCountdownOptions();
    static QVariantList stabilizationOptions();
    QString slowMoOutputSize() const;
    void setSlowMoOutputSize(const QString& text);
    QString slowMoCountdown() const;
    void setSlowMoCountdown(const QString& text);
    QString slowMoQualityText() const;
    bool showResetSlowMoConfirmation() const { return m_showResetSlowMoConfirmation; }
    void setShowResetSlowMoConfirmation(bool shown);
    Q_INVOKABLE void resetSlowMoSettings();

Q_SIGNALS:
    void editorChanged();
    void activeSubChanged();
    void formChanged();
    void templatesChanged();
    void aiPromptsChanged();
    void aiCaptureExpandedChanged();
    void slowMoRecordingShownChanged();
    void slowMoOverlayRowsChanged();
    void showResetSlowMoConfirmationChanged();

private:
    using Edit = std::function<void(ModesSettingsUpdate&)>;
    ModesSettingsForm* form() const;
    bool editBody(const Edit& edit);
    void saveNow() const;
    void followController();
    void rebuildNavItems();
    void refreshRows();
    ContentStore& contentStore() const;
    QCoro::Task<void> addFromLibrary(QString variantId);
    QCoro::Task<QString> uploadOverlay(UploadBody data, QString mimeType, std::optional<QString> fileName);
    using UrlField = std::optional<QString> ModesSettingsUpdate::*;
    // Upload → address into `field` → awaited save; with `removable` the
    // removal leaves the field absent and saves (awaited). Without a service
    // id both do nothing.
    AssetUploadActions* makeClipActions(UrlField field, bool removable);
    QCoro::Task<void> saveAndWait();
    void makeMediaRows();
    OverlayManagerRowModel* makeSlowMoOverlayRow(UrlField field, UrlField other, bool animated, bool blocked);
    void refreshSlowMoRows();
    void followRecordingSeconds();

    QPointer<EventSettingsViewModel> m_editor;
    ContentStore* m_contentStore = nullptr;
    QList<MacNavItem*> m_navItems;
    QString m_navBoothType;
    QList<RemoteTemplate> m_templates;
    bool m_templatesLoaded = false;
    bool m_loadingTemplates = false;
    QList<RemoteAiPrompt> m_aiPrompts;
    bool m_loadingAiPrompts = false;
    PhotoLayoutManagerRowModel* m_layoutRow = nullptr;
    QHash<QString, OverlayManagerRowModel*> m_overlayRows;
    AssetUploadActions* m_videoIntro = nullptr;
    AssetUploadActions* m_videoOutro = nullptr;
    AssetUploadActions* m_slowMoIntro = nullptr;
    AssetUploadActions* m_slowMoOutro = nullptr;
    AssetUploadActions* m_slowMoSoundtrack = nullptr;
    SlowMoSegmentListModel* m_segments = nullptr;
    bool m_slowMoRecordingShown = false;
    std::optional<double> m_seenRecordingSeconds;
    bool m_showResetSlowMoConfirmation = false;
    // Each slow-motion overlay row in its free and its blocked form (the
    // row's note is fixed when it is made); the other row's address picks.
    OverlayManagerRowModel* m_slowMoImageRows[2] = {nullptr, nullptr};
    OverlayManagerRowModel* m_slowMoAnimatedRows[2] = {nullptr, nullptr};
};
