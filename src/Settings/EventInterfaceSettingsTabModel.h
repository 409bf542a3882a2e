#pragma once

#include "Core/UploadBody.h"
#include "Content/LibraryPickerEntry.h"
#include "Content/LibraryPickerSheetModel.h"
#include "Model/CaptureMode.h"
#include "Model/InterfaceSettingsUpdate.h"
#include "Model/RemoteAttractScreen.h"
#include "Model/RemoteVaClip.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/InterfaceSubSection.h"
#include "Settings/SettingsTabController.h"
#include "Settings/VaClipIdListModel.h"
#include "UI/AssetUploadActions.h"
#include "UI/MacNavItem.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ContentStore;

// What the interface tab shows and does, for EventInterfaceSettingsTab. It
// edits the editor's interface body through the editor's interface
// controller (which loads it, fills the day and time fields from the
// document's event date, autosaves and saves) and keeps the selected section
// in the editor (`interfaceSub`, by case name), so both outlive the view.
//
// Sections by booth type (exact text): "Virtual" the four page sections and
// Disclaimer; "DSLR", "Mirror" and "iPad" Screen Orientation first; "360"
// only Attract Screen, Start Screen, Disclaimer and Lock PIN; Hands-Free Mode
// only for "iPad"; Lock PIN for all but "Virtual". The editor's selection
// shows when offered, else the first offered section; only select() changes
// the selection.
//
// Standby Screen, Event Auto Start, Disclaimer and Hands-Free Mode carry a
// switch (navigation row and panel header alike): turning it writes the body
// and saves at once; the edit also arms the autosave, which saves again.
//
// Removals clear the field and name it in the body's clearedKeys, so the
// save sends null and the service drops the key. Uploads go through the
// event store; an event that has no service id refuses them with "Save this
// event to your account first." and sends nothing. A picked day (or a time
// while a day is set) is written into the body's `eventDate` at once, so it
// survives leaving the tab.
//
// Values from outside the offered options are shown as they are and kept
// until the operator picks one; the view shows them as plain text.
//
// Attract screen: the section's own state (the account's screens as last
// fetched, the chooser and menu open, an upload or an adoption running, the
// last error sentence) lives here; the chosen screen is the controller's.
// Assigning a screen writes its id, switches the digital host off and saves
// at once; removing it (and switching the host on) sends the id as null, as
// the service merges key by key. A design upload streams the file from disk.
//
// Digital host: three clip slots ("beforeCountdown", "processing",
// "afterCapture"); a clip upload writes into the clip with the same id, and
// is dropped when that clip is gone.
//
// Main thread only.
class EventInterfaceSettingsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventSettingsViewModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(SettingsTabController* controller READ controller NOTIFY editorChanged)
    Q_PROPERTY(QString boothType READ boothType NOTIFY editorChanged)
    Q_PROPERTY(QStringList subSections READ subSectionIds NOTIFY editorChanged)
    Q_PROPERTY(QQmlListProperty<MacNavItem> navItems READ navItems NOTIFY editorChanged)
    Q_PROPERTY(QString navDescription READ navDescription NOTIFY editorChanged)
    // The effective selection: its item id, title, description and content
    // (the case name of the section the panel draws).
    Q_PROPERTY(QString activeSub READ activeSubId NOTIFY activeSubChanged)
    Q_PROPERTY(QString title READ activeTitle NOTIFY activeSubChanged)
    Q_PROPERTY(QString description READ activeDescription NOTIFY activeSubChanged)
    Q_PROPERTY(QString content READ content NOTIFY activeSubChanged)
    Q_PROPERTY(double contentSpacing READ contentSpacing NOTIFY activeSubChanged)
    Q_PROPERTY(bool hasHeaderToggle READ hasHeaderToggle NOTIFY activeSubChanged)
    Q_PROPERTY(bool headerToggleOn READ headerToggleOn NOTIFY formChanged)

    // Auto-start: the day and time fields (null when empty) and the open one
    // ("date", "time" or "").
    Q_PROPERTY(QVariant eventDay READ eventDay NOTIFY dateFieldsChanged)
    Q_PROPERTY(QVariant eventTime READ eventTime NOTIFY dateFieldsChanged)
    Q_PROPERTY(QString openDateField READ openDateField NOTIFY dateFieldsChanged)
    Q_PROPERTY(QString durationTitle READ durationTitle NOTIFY formChanged)
    Q_PROPERTY(QVariantList durationOptions READ durationOptions CONSTANT)

    // Disclaimer and standby texts.
    Q_PROPERTY(QString disclaimerText READ disclaimerText NOTIFY formChanged)
    Q_PROPERTY(bool standbyShowsMessage READ standbyShowsMessage NOTIFY formChanged)
    Q_PROPERTY(QString standbyMessageText READ standbyMessageText NOTIFY formChanged)
    Q_PROPERTY(QString standbyCounter READ standbyCounter NOTIFY formChanged)

    // Start screen.
    Q_PROPERTY(QString startBackgroundContent READ startBackgroundContent NOTIFY formChanged)
    Q_PROPERTY(QVariantList startBackgroundOptions READ startBackgroundOptions CONSTANT)
    Q_PROPERTY(QVariantList imageFitOptions READ imageFitOptions CONSTANT)
    Q_PROPERTY(QStringList startTitleSizes READ startTitleSizes CONSTANT)
    Q_PROPERTY(bool galleryShown READ galleryShown NOTIFY formChanged)
    Q_PROPERTY(QVariantList buttonPositionOptions READ buttonPositionOptions CONSTANT)
    Q_PROPERTY(double buttonScaleValue READ buttonScaleValue NOTIFY formChanged)
    Q_PROPERTY(QString buttonScaleText READ buttonScaleText NOTIFY formChanged)
    // The keys of the customization rows, in order; notified only when the
    // list itself changes, so the rows (and a label being typed) stay.
    Q_PROPERTY(QStringList customizationKeys READ customizationKeys NOTIFY customizationKeysChanged)

    // Virtual page.
    Q_PROPERTY(QString heroTitleSizeText READ heroTitleSizeText NOTIFY formChanged)
    Q_PROPERTY(QStringList heroTitleSizes READ heroTitleSizes CONSTANT)
    Q_PROPERTY(QString heroFontShown READ heroFontShown NOTIFY formChanged)
    Q_PROPERTY(QString heroSubtitleFontShown READ heroSubtitleFontShown NOTIFY formChanged)
    Q_PROPERTY(bool virtualBackgroundShowsImage READ virtualBackgroundShowsImage NOTIFY formChanged)
    Q_PROPERTY(QVariantList virtualBackgroundOptions READ virtualBackgroundOptions CONSTANT)

    // The upload rows' actions.
    Q_PROPERTY(AssetUploadActions* autoStartBackgroundActions READ autoStartBackgroundActions CONSTANT)
    Q_PROPERTY(AssetUploadActions* startImageActions READ startImageActions CONSTANT)
    Q_PROPERTY(AssetUploadActions* standbyMediaActions READ standbyMediaActions CONSTANT)
    Q_PROPERTY(AssetUploadActions* virtualLogoActions READ virtualLogoActions CONSTANT)
    Q_PROPERTY(AssetUploadActions* virtualBackgroundActions READ virtualBackgroundActions CONSTANT)
    Q_PROPERTY(AssetUploadActions* virtualFullScreenActions READ virtualFullScreenActions CONSTANT)
    Q_PROPERTY(AssetUploadActions* virtualStartButtonActions READ virtualStartButtonActions CONSTANT)

    // Attract screen section.
    Q_PROPERTY(QString attractDelayText READ attractDelayText NOTIFY formChanged)
    Q_PROPERTY(QString idleTimeoutText READ idleTimeoutText NOTIFY formChanged)
    Q_PROPERTY(QVariantList attractShowOnOptions READ attractShowOnOptions CONSTANT)
    Q_PROPERTY(QString attractMenuTitle READ attractMenuTitle NOTIFY attractChanged)
    Q_PROPERTY(bool attractMenuOpen READ attractMenuOpen WRITE setAttractMenuOpen NOTIFY attractChanged)
    Q_PROPERTY(bool attractUploading READ attractUploading NOTIFY attractChanged)
    Q_PROPERTY(bool attractBusy READ attractBusy NOTIFY attractChanged)
    Q_PROPERTY(bool attractPickerOpen READ attractPickerOpen NOTIFY attractChanged)
    Q_PROPERTY(QString attractError READ attractErrorText NOTIFY attractChanged)
    // The chosen screen's card.
    Q_PROPERTY(bool hasSelectedAttract READ hasSelectedAttract NOTIFY attractChanged)
    Q_PROPERTY(QString selectedAttractName READ selectedAttractName NOTIFY attractChanged)
    Q_PROPERTY(double selectedAttractCardWidth READ selectedAttractCardWidth NOTIFY attractChanged)
    Q_PROPERTY(double selectedAttractAspect READ selectedAttractAspect NOTIFY attractChanged)
    Q_PROPERTY(QString selectedAttractBackground READ selectedAttractBackground NOTIFY attractChanged)
    Q_PROPERTY(QUrl selectedAttractVideoUrl READ selectedAttractVideoUrl NOTIFY attractChanged)
    Q_PROPERTY(QUrl selectedAttractImageUrl READ selectedAttractImageUrl NOTIFY attractChanged)
    Q_PROPERTY(bool selectedAttractShowsVideo READ selectedAttractShowsVideo NOTIFY attractChanged)
    Q_PROPERTY(bool selectedAttractShowsImage READ selectedAttractShowsImage NOTIFY attractChanged)
    // The chooser: the own entries of the orientation, then the library's
    // (each a map of id, title, subtitle, mine, variantId, label), the
    // library's categories and its failure text.
    Q_PROPERTY(QString attractChooserOrientation READ attractChooserOrientation NOTIFY formChanged)
    Q_PROPERTY(QStringList attractLibraryCategories READ attractLibraryCategories NOTIFY attractChanged)
    Q_PROPERTY(QString attractLibraryError READ attractLibraryError NOTIFY attractChanged)
    Q_PROPERTY(bool attractLibraryLoading READ attractLibraryLoading NOTIFY attractChanged)
    // The chooser sheet: the own screens of the chooser's orientation, then
    // the library's designs.
    Q_PROPERTY(LibraryPickerSheetModel* attractPicker READ attractPicker CONSTANT)

    // Digital host.
    Q_PROPERTY(bool digitalHostEnabled READ digitalHostEnabled NOTIFY formChanged)
    Q_PROPERTY(QStringList vaSlots READ vaSlots CONSTANT)
    // Each slot's clip ids, notified only when a list of ids changes, so a
    // clip's rows (and an upload running in one) stay while others edit.
    Q_PROPERTY(QVariantMap vaClipIdLists READ vaClipIdLists NOTIFY vaClipIdsChanged)
    Q_PROPERTY(AssetUploadActions* vaStartScreenActions READ vaStartScreenActions CONSTANT)

public:
    explicit EventInterfaceSettingsTabModel(QObject* parent = nullptr);
    ~EventInterfaceSettingsTabModel() override;

    // The standby screen's message while none is stored (54 characters).
    static QString defaultStandbyMessage();
    // The disclaimer shown while none is stored, by booth type.
    static QString defaultDisclaimer(const QString& boothType);
    // A button's default label by key ("photo" → "Photo", "gallery" →
    // "Gallery"); the key itself for any other.
    Q_INVOKABLE static QString defaultButtonLabel(const QString& key);
    // "30 min", "1h", "1h 30m": whole hours and minutes of `minutes`.
    Q_INVOKABLE static QString durationLabel(qint64 minutes);
    // The stored title size (four times the shown number) as shown: "auto"
    // for 0, else the quarter truncated toward zero.
    static QString heroTitleSizeText(qint64 stored);
    // What choosing `text` stores: 0 for "auto" or anything not a base-10
    // whole number, else four times it.
    static qint64 heroTitleSizeValue(const QString& text);
    // The button size as shown: the stored whole number and "%".
    static QString scaleText(qint64 scale);
    // Code-point order of the capture modes' default labels.
    static QList<CaptureMode> customizationOrder(const QSet<CaptureMode>& modes);
    // The message sent for "Save this event to your account first.".
    static QString noServiceIdMessage();

    EventSettingsViewModel* editor() const { return m_editor; }
    void setEditor(EventSettingsViewModel* editor);
    SettingsTabController* controller() const;
    QString boothType() const;

    QList<InterfaceSubSection> subSections() const;
    QStringList subSectionIds() const;
    QQmlListProperty<MacNavItem> navItems();
    const QList<MacNavItem*>& navItemList() const { return m_navItems; }
    QString navDescription() const;
    InterfaceSubSection activeSub() const;
    QString activeSubId() const { return rawValue(activeSub()); }
    QString activeTitle() const { return title(activeSub()); }
    QString activeDescription() const { return macDescription(activeSub()); }
    QString content() const { return caseName(activeSub()); }
    double contentSpacing() const;
    // A navigation row was chosen by its id: the first offered section with
    // that raw value becomes the editor's selection; other ids change nothing.
    Q_INVOKABLE void select(const QString& id);
    // Writes one field of the tab's body (the controller autosaves it);
    // false without a controller, for an unknown name or a value of
    // another kind.
    Q_INVOKABLE bool setField(const QString& name, const QVariant& value);

    // The body field behind a section's switch; none for the other nine.
    static std::optional<QString> toggleField(InterfaceSubSection sub);
    bool hasHeaderToggle() const { return toggleField(activeSub()).has_value(); }
    bool headerToggleOn() const { return toggleOn(activeSub()); }
    bool toggleOn(InterfaceSubSection sub) const;
    // Writes the switch of `sub` and saves at once (the autosave follows).
    void setToggle(InterfaceSubSection sub, bool on);
    Q_INVOKABLE void setHeaderToggle(bool on) { setToggle(activeSub(), on); }

    // Screen orientation.
    Q_INVOKABLE bool orientationSelected(const QString& value) const;
    Q_INVOKABLE void setOrientation(const QString& value);

    // Auto-start.
    QVariant eventDay() const;
    QVariant eventTime() const;
    QString openDateField() const { return m_openDateField; }
    Q_INVOKABLE void setDateFieldOpen(bool open);
    Q_INVOKABLE void setTimeFieldOpen(bool open);
    Q_INVOKABLE void pickDay(const QVariant& day);
    Q_INVOKABLE void pickTime(const QVariant& time);
    QString durationTitle() const;
    static QVariantList durationOptions();
    // An offered duration's value (minutes as text).
    Q_INVOKABLE void setDuration(const QString& minutes);

    // Disclaimer.
    QString disclaimerText() const;
    // The whole text of the editor, stored as it is ("" stays "").
    Q_INVOKABLE void setDisclaimerBody(const QString& text);

    // Standby.
    bool standbyShowsMessage() const;
    Q_INVOKABLE void setStandbyShowsMessage(bool on);
    QString standbyMessageText() const;
    // A non-empty text is stored as typed; an empty one clears the message.
    Q_INVOKABLE void setStandbyMessage(const QString& text);
    QString standbyCounter() const;

    // Start screen message and background.
    Q_INVOKABLE void resetTextStyle();
    QString startBackgroundContent() const;
    static QVariantList startBackgroundOptions();
    static QVariantList imageFitOptions();
    static QStringList startTitleSizes();

    // Start screen buttons.
    bool galleryShown() const;
    Q_INVOKABLE void setGalleryShown(bool on);
    static QVariantList buttonPositionOptions();
    double buttonScaleValue() const;
    QString buttonScaleText() const;
    // The slider's value cut to a whole number.
    Q_INVOKABLE void setButtonScale(double value);
    Q_INVOKABLE void resetButtons();
    QStringList customizationKeys() const { return m_customizationKeys; }
    // One customization row: its title ("Photo button"), the label text of
    // its entry ("" without one) and its icon's address ("" without one).
    Q_INVOKABLE static QString customizationTitle(const QString& key);
    Q_INVOKABLE QString buttonLabel(const QString& key) const;
    Q_INVOKABLE QString buttonImageUrl(const QString& key) const;
    Q_INVOKABLE void setButtonLabel(const QString& key, const QString& text);
    Q_INVOKABLE AssetUploadActions* iconActions(const QString& key);

    // Virtual page.
    QString heroTitleSizeText() const;
    static QStringList heroTitleSizes();
    Q_INVOKABLE void setHeroTitleSize(const QString& text);
    QString heroFontShown() const;
    QString heroSubtitleFontShown() const;
    // The font library's "system" choice stores "default".
    Q_INVOKABLE void setHeroFont(const QString& key);
    Q_INVOKABLE void setHeroSubtitleFont(const QString& key);
    bool virtualBackgroundShowsImage() const;
    static QVariantList virtualBackgroundOptions();

    AssetUploadActions* autoStartBackgroundActions() const { return m_autoStartBackground; }
    AssetUploadActions* startImageActions() const { return m_startImage; }
    AssetUploadActions* standbyMediaActions() const { return m_standbyMedia; }
    AssetUploadActions* virtualLogoActions() const { return m_virtualLogo; }
    AssetUploadActions* virtualBackgroundActions() const { return m_virtualBackground; }
    AssetUploadActions* virtualFullScreenActions() const { return m_virtualFullScreen; }
    AssetUploadActions* virtualStartButtonActions() const { return m_virtualStartButton; }

    // Attract screen: row texts ("30 sec", "1 min", "5 min"; "120 sec").
    static QString attractDelayText(qint64 seconds);
    static QString idleTimeoutText(qint64 seconds);
    QString attractDelayText() const { return attractDelayText(body().attractScreenDelaySeconds); }
    QString idleTimeoutText() const { return idleTimeoutText(body().idleTimeoutSeconds); }
    static QVariantList attractShowOnOptions();
    // The sliders' values cut to whole seconds.
    Q_INVOKABLE void setAttractDelay(double seconds);
    Q_INVOKABLE void setIdleTimeout(double seconds);

    // The menu opens on first showing only with this bare launch flag.
    static bool menuStartsOpen(const QStringList& arguments);
    QString attractMenuTitle() const;
    bool attractMenuOpen() const { return m_attractMenuOpen; }
    // Refused (stays closed) while an upload runs.
    void setAttractMenuOpen(bool open);

    // The chooser's orientation: "portrait" for exactly "portrait", else
    // "landscape".
    static QString chooserOrientation(const QString& screenOrientation);
    QString attractChooserOrientation() const { return chooserOrientation(body().screenOrientation); }
    // The canvas of an uploaded design: landscape 1366×1024 for exactly
    // "landscape", else portrait 1024×1366.
    struct DesignCanvas {
        QString orientation;
        qint64 width = 0;
        qint64 height = 0;
        bool operator==(const DesignCanvas&) const = default;
    };
    static DesignCanvas uploadCanvas(const QString& screenOrientation);
    // Screens of the orientation (a square one counts as portrait).
    static QList<RemoteAttractScreen> screensOfOrientation(const QList<RemoteAttractScreen>& screens,
                                                           const QString& orientation);
    // Keeps the first screen of each background video (its id without one).
    static QList<RemoteAttractScreen> uniqueByVideo(const QList<RemoteAttractScreen>& screens);
    // The own entries the chooser lists for `orientation`.
    static QList<LibraryPickerEntry> ownAttractEntries(const QList<RemoteAttractScreen>& screens,
                                                       const QString& orientation);
    QList<LibraryPickerEntry> ownAttractEntries() const {
        return ownAttractEntries(m_attractScreens, attractChooserOrientation());
    }
    // A design file's type by its extension: a movie type is a video; its
    // preferred MIME type, else "video/mp4" or "image/png".
    struct DesignType {
        QString mimeType;
        bool video = false;
        bool operator==(const DesignType&) const = default;
    };
    static DesignType designType(const QString& fileName);
    // The file name without its last extension.
    static QString designName(const QString& fileName);
    static QString couldNotAddText();
    static QString couldNotReadText();
    static QString uploadFailedText();

    const QList<RemoteAttractScreen>& attractScreens() const { return m_attractScreens; }
    std::optional<RemoteAttractScreen> selectedAttractScreen() const;
    bool attractUploading() const { return m_attractUploading; }
    bool attractBusy() const { return m_attractBusy; }
    bool attractPickerOpen() const { return m_attractPickerOpen; }
    const std::optional<QString>& attractError() const { return m_attractError; }
    QString attractErrorText() const { return m_attractError.value_or(QString()); }
    bool hasSelectedAttract() const { return selectedAttractScreen().has_value(); }
    QString selectedAttractName() const;
    double selectedAttractCardWidth() const;
    double selectedAttractAspect() const;
    QString selectedAttractBackground() const;
    QUrl selectedAttractVideoUrl() const;
    QUrl selectedAttractImageUrl() const;
    bool selectedAttractShowsVideo() const { return !selectedAttractVideoUrl().isEmpty(); }
    bool selectedAttractShowsImage() const { return !selectedAttractImageUrl().isEmpty(); }
    const QList<LibraryPickerEntry>& attractLibraryEntries() const { return m_libraryEntries; }
    QStringList attractLibraryCategories() const { return m_libraryCategories; }
    QString attractLibraryError() const { return m_libraryError; }
    bool attractLibraryLoading() const { return m_libraryLoading; }
    LibraryPickerSheetModel* attractPicker() const { return m_attractPicker; }

    // The store the attract calls go through (ContentStore::shared() by default).
    void setContentStore(ContentStore* store) { m_contentStore = store; }

    // Fetches the own screens while the list is empty (a failure leaves it
    // empty, with no message).
    QCoro::Task<void> loadAttractScreens();
    Q_INVOKABLE void startLoadingAttractScreens();
    // Makes `screen` the event's attract screen (none removes it) and saves.
    void assignAttractScreen(const std::optional<RemoteAttractScreen>& screen);
    Q_INVOKABLE void removeAttractScreen() { assignAttractScreen(std::nullopt); }
    // The menu's three entries and the card's "Choose another" button.
    Q_INVOKABLE void chooseTemplate();
    Q_INVOKABLE void createNewTemplate();
    Q_INVOKABLE void openAttractPicker();
    Q_INVOKABLE void closeAttractPicker();
    // The chooser's library, for its orientation; a failure is kept for it.
    QCoro::Task<void> loadAttractLibrary();
    Q_INVOKABLE void startLoadingAttractLibrary();
    // A pick in the chooser: an own screen by id, or a library variant.
    Q_INVOKABLE void pickOwnAttract(const QString& screenId);
    QCoro::Task<void> adoptAttractVariant(QString variantId);
    Q_INVOKABLE void pickAttractVariant(const QString& variantId);
    // A chooser's pick, once its click has ended (the pick rebuilds the
    // chooser): an own screen when `mine`, else a library variant.
    void pickAttractEntrySoon(bool mine, const QString& id);
    // The largest design file the service takes for an attract screen.
    static constexpr qint64 attractDesignLimitBytes = qint64(100) * 1024 * 1024;
    // Creates a screen from a picture or video file and assigns it. A file
    // that is empty, cannot be opened or is over attractDesignLimitBytes is
    // refused with its sentence before anything is sent.
    QCoro::Task<void> uploadAttractDesign(QUrl file);
    Q_INVOKABLE void startUploadingAttractDesign(const QUrl& file);

    // Digital host.
    bool digitalHostEnabled() const { return body().virtualAttendantEnabled; }
    // On also clears the attract screen (sent as null).
    Q_INVOKABLE void setDigitalHostEnabled(bool on);
    static QStringList vaSlots();
    Q_INVOKABLE static QString vaSlotTitle(const QString& slot);
    Q_INVOKABLE static QString vaSlotHint(const QString& slot);
    QList<RemoteVaClip> vaClips(const QString& slot) const;
    Q_INVOKABLE QStringList vaClipIds(const QString& slot) const;
    // The slot's clips as a list model for its cards; null for an unknown slot.
    Q_INVOKABLE QObject* vaClipList(const QString& slot) const { return m_vaClipLists.value(slot); }
    QVariantMap vaClipIdLists() const { return m_vaClipIdLists; }
    // "Clip n" by the clip's place; "" when it is gone.
    Q_INVOKABLE QString vaClipTitle(const QString& slot, const QString& clipId) const;
    Q_INVOKABLE QString vaClipVideoUrl(const QString& slot, const QString& clipId) const;
    Q_INVOKABLE QString vaClipAudioUrl(const QString& slot, const QString& clipId) const;
    Q_INVOKABLE bool vaRandomShown(const QString& slot) const { return vaClips(slot).size() >= 2; }
    Q_INVOKABLE bool vaRandomize(const QString& slot) const;
    Q_INVOKABLE void setVaRandomize(const QString& slot, bool on);
    // Appends a clip with a new id; gives the id.
    Q_INVOKABLE QString addVaClip(const QString& slot);
    Q_INVOKABLE void removeVaClip(const QString& slot, const QString& clipId);
    // The same once the click that asked for it has ended: the removal takes
    // the clicked card away.
    Q_INVOKABLE void removeVaClipSoon(const QString& slot, const QString& clipId);
    Q_INVOKABLE AssetUploadActions* vaClipVideoActions(const QString& slot, const QString& clipId);
    Q_INVOKABLE AssetUploadActions* vaClipAudioActions(const QString& slot, const QString& clipId);
    AssetUploadActions* vaStartScreenActions() const { return m_vaStartScreen; }

    // The body as it stands (the editor's default body without an editor).
    InterfaceSettingsUpdate body() const;

Q_SIGNALS:
    void editorChanged();
    void activeSubChanged();
    void formChanged();
    void dateFieldsChanged();
    void customizationKeysChanged();
    void attractChanged();
    void vaClipIdsChanged();

private:
    using Edit = std::function<void(InterfaceSettingsUpdate&)>;
    InterfaceSettingsForm* form() const;
    // One edit of the typed body; false when there is no body or nothing
    // changed.
    bool editBody(const Edit& edit);
    // Clears an optional text and names it for null.
    bool clearField(std::optional<QString> InterfaceSettingsUpdate::*field, const QString& key);
    void followForm();
    QStringList currentCustomizationKeys() const;
    void updateCustomizationKeys();
    void rebuildNavItems();
    void writeEventDateNow();
    // Uploads through the store: the stored file's address.
    QCoro::Task<QString> upload(UploadBody data, QString mimeType, std::optional<QString> fileName);
    // An upload row's actions that write the address into `field` (and save
    // when `saves`), with a removal when `removable`.
    AssetUploadActions* makeActions(std::optional<QString> InterfaceSettingsUpdate::*field, const QString& key,
                                    bool saves, bool removable);
    QCoro::Task<void> saveAndWait();
    ContentStore& contentStore() const;
    void setAttractError(std::optional<QString> error);
    void setAttractFlag(bool& flag, bool on);
    // The chooser sheet's library load, and its own list, busy state and
    // error kept in step with the section.
    QCoro::Task<LibraryPickerLibrary> attractLibraryForPicker();
    void syncAttractPicker();
    // The slot's list and random flag in the body; null for an unknown slot.
    static QList<RemoteVaClip>* clipsOf(InterfaceSettingsUpdate& body, const QString& slot);
    static const QList<RemoteVaClip>* clipsOf(const InterfaceSettingsUpdate& body, const QString& slot);
    static bool* randomizeOf(InterfaceSettingsUpdate& body, const QString& slot);
    AssetUploadActions* clipActions(const QString& slot, const QString& clipId, bool video);
    void updateVaClipIds();

    QPointer<EventSettingsViewModel> m_editor;
    QList<MacNavItem*> m_navItems;
    QString m_navBoothType;
    QString m_openDateField;
    AssetUploadActions* m_autoStartBackground = nullptr;
    AssetUploadActions* m_startImage = nullptr;
    AssetUploadActions* m_standbyMedia = nullptr;
    AssetUploadActions* m_virtualLogo = nullptr;
    AssetUploadActions* m_virtualBackground = nullptr;
    AssetUploadActions* m_virtualFullScreen = nullptr;
    AssetUploadActions* m_virtualStartButton = nullptr;
    QHash<QString, AssetUploadActions*> m_iconActions;
    QStringList m_customizationKeys;

    ContentStore* m_contentStore = nullptr;
    QList<RemoteAttractScreen> m_attractScreens;
    QList<LibraryPickerEntry> m_libraryEntries;
    LibraryPickerSheetModel* m_attractPicker = nullptr;
    QStringList m_libraryCategories;
    QString m_libraryError;
    bool m_libraryLoading = false;
    bool m_attractMenuOpen = false;
    bool m_attractPickerOpen = false;
    bool m_attractUploading = false;
    bool m_attractBusy = false;
    std::optional<QString> m_attractError;
    AssetUploadActions* m_vaStartScreen = nullptr;
    QHash<QString, AssetUploadActions*> m_clipActions;
    QVariantMap m_vaClipIdLists;
    QHash<QString, VaClipIdListModel*> m_vaClipLists;
    // The clip lists, by slot, that the ids above were made from.
    std::optional<QList<QList<RemoteVaClip>>> m_vaClipsMirrored;
};
