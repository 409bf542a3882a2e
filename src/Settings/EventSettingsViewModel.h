#pragma once

#include "Model/BoothEvent.h"
#include "Model/InterfaceSettingsUpdate.h"
#include "Model/RemoteAttractScreen.h"
#include "Model/RemoteButtonPosition.h"
#include "Model/RemoteEvent.h"
#include "Settings/CameraSubSection.h"
#include "Settings/LiveGallerySubSection.h"
#include "Model/BrandingSubSection.h"
#include "Model/EffectsSubSection.h"
#include "Settings/SharingSubSection.h"
#include "Settings/EventSettingsTiming.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTab.h"
#include "Settings/SettingsTabController.h"
#include "Settings/SettingsTabKind.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <optional>

class EventInfoSettingsTabModel;
class EventStore;
namespace QCoro {
template <typename T> class Task;
}

// The event settings editor of one event: the header with its start
// control, the save row, the pills of the tabs the booth type shows, the
// selected tab's panel and the device preview beside it or in a sheet.
//
// It holds what outlives a tab's view: the selected tab, the sub-section
// choices the preview depends on, the cover address, the links, the
// preview's reload key, the information tab, and for every other tab its
// body and its controller. A pending autosave thus outlives the tab's view
// and the save centre's action stays valid. The editor shows the selected
// tab's controller while the editor itself is shown, and leaves it when
// another tab is selected or the editor hides.
//
// The event's name follows the store's copy, so a rename made in the
// information tab shows in the header and reaches the launch.
//
// From QML: `app` (the application, a ShellHost: its event store and its
// launch) and `eventId` (the event's local id) open the editor once the
// object is complete. From C++: open(store, event, launch).
//
// The light palette is on from open() until hidden(), and again on shown().
// shown() also starts, each time, the gallery and virtual-booth link
// fetches and the early load of the interface body; hidden() drops what
// those bring back from then on and sends an armed autosave at once.
//
// Main thread only.
class EventSettingsViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY appChanged)
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY embeddedChanged)
    Q_PROPERTY(QString eventName READ eventName NOTIFY eventChanged)
    Q_PROPERTY(QString boothType READ boothType NOTIFY eventChanged)
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY eventChanged)
    Q_PROPERTY(QString tab READ tabTitle NOTIFY tabChanged)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY eventChanged)
    Q_PROPERTY(bool startEnabled READ startEnabled NOTIFY eventChanged)
    Q_PROPERTY(QColor startTextColor READ startTextColor NOTIFY eventChanged)
    Q_PROPERTY(QColor startFill READ startFill NOTIFY eventChanged)
    Q_PROPERTY(QColor headerText READ headerText NOTIFY paletteChanged)
    Q_PROPERTY(QColor nameText READ nameText NOTIFY paletteChanged)
    Q_PROPERTY(QColor capsuleFill READ capsuleFill NOTIFY paletteChanged)
    Q_PROPERTY(QString interfaceSub READ interfaceSub WRITE setInterfaceSub NOTIFY subChanged)
    Q_PROPERTY(QString modesSub READ modesSub WRITE setModesSub NOTIFY subChanged)
    // The camera tab's selected section, by title; first "Camera Defaults".
    Q_PROPERTY(QString cameraSub READ cameraSubTitle WRITE setCameraSub NOTIFY subChanged)
    // The printing tab's selected section, by its raw value.
    Q_PROPERTY(QString printingSub MEMBER m_printingSub NOTIFY subChanged)
    // The sharing and live gallery tabs' selected sections, by title; first
    // "Email" and "Gallery Options".
    Q_PROPERTY(QString sharingSub READ sharingSubTitle NOTIFY subChanged)
    Q_PROPERTY(QString liveGallerySub READ liveGallerySubTitle NOTIFY subChanged)
    Q_PROPERTY(QString effectsSub READ effectsSubTitle NOTIFY subChanged)
    Q_PROPERTY(QString brandingSub READ brandingSubTitle NOTIFY subChanged)
    // The colour filter the device preview shows ("" for none).
    Q_PROPERTY(QString previewFilterId READ previewFilterIdText NOTIFY previewFilterIdChanged)
    Q_PROPERTY(bool previewAvailable READ previewAvailable NOTIFY previewAvailableChanged)
    Q_PROPERTY(int previewReloadKey READ previewReloadKey NOTIFY previewReloadKeyChanged)
    Q_PROPERTY(QString coverImageUrl READ coverImageUrlText NOTIFY coverImageUrlChanged)
    Q_PROPERTY(QString galleryLink READ galleryLinkText NOTIFY linksChanged)
    Q_PROPERTY(QString virtualBoothLink READ virtualBoothLinkText NOTIFY linksChanged)
    Q_PROPERTY(bool isShowingSystemCheck READ isShowingSystemCheck NOTIFY isShowingSystemCheckChanged)
    Q_PROPERTY(bool isShowingPreviewSheet READ isShowingPreviewSheet NOTIFY isShowingPreviewSheetChanged)
    Q_PROPERTY(EventInfoSettingsTabModel* infoTab READ infoTab NOTIFY eventChanged)
    // The content area's width, written by the view; the side preview and
    // the sheet's offer follow it.
    Q_PROPERTY(double contentWidth READ contentWidth WRITE setContentWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool sidePreview READ sidePreview NOTIFY layoutChanged)
    Q_PROPERTY(bool previewOffered READ previewOffered NOTIFY layoutChanged)
public:
    using Launch = std::function<void(const BoothEvent&)>;

    // The widest content area without the side preview is one point less.
    static constexpr double sidePreviewMinimumWidth = 1320;

    explicit EventSettingsViewModel(QObject* parent = nullptr);
    explicit EventSettingsViewModel(EventSettingsTiming timing, QObject* parent = nullptr);
    ~EventSettingsViewModel() override;

    void classBegin() override {}
    void componentComplete() override;

    // Builds the editor for `event`: the light palette on, the cover address
    // from the store's copy of the event (by id) when it holds one, the
    // interface tab's start section by booth type, the information tab.
    void open(EventStore* store, const BoothEvent& event, Launch launch);

    QObject* app() const { return m_app; }
    void setApp(QObject* app);
    const QString& eventId() const { return m_eventId; }
    void setEventId(const QString& id);
    bool embedded() const { return m_embedded; }
    void setEmbedded(bool embedded);

    const BoothEvent& event() const { return m_event; }
    QString eventName() const { return m_event.name; }
    QString boothType() const { return m_event.boothType; }
    QStringList tabs() const;
    SettingsTab tab() const { return m_tab; }
    QString tabTitle() const { return rawValue(m_tab); }
    // Pill press: selects the tab of that exact title; other text changes
    // nothing. Leaving a tab sends its armed autosave at once.
    Q_INVOKABLE void selectTab(const QString& title);
    void selectTab(SettingsTab tab);

    // "Go to Event" (Virtual); "Start on " + the device that runs it, disabled
    // ("360", "iPad"); else "Start Event".
    QString startLabel() const;
    bool startEnabled() const;
    QColor startTextColor() const;
    QColor startFill() const;
    static QColor headerText();
    static QColor nameText();
    static QColor capsuleFill();

    const QString& interfaceSub() const { return m_interfaceSub; }
    void setInterfaceSub(const QString& sub);
    const QString& modesSub() const { return m_modesSub; }
    void setModesSub(const QString& sub);
    CameraSubSection cameraSub() const { return m_cameraSub; }
    QString cameraSubTitle() const { return rawValue(m_cameraSub); }
    void setCameraSub(CameraSubSection sub);
    // Only a section's exact title changes it.
    void setCameraSub(const QString& title);
    SharingSubSection sharingSub() const { return m_sharingSub; }
    QString sharingSubTitle() const { return rawValue(m_sharingSub); }
    void setSharingSub(SharingSubSection sub);
    LiveGallerySubSection liveGallerySub() const { return m_liveGallerySub; }
    QString liveGallerySubTitle() const { return rawValue(m_liveGallerySub); }
    void setLiveGallerySub(LiveGallerySubSection sub);
    EffectsSubSection effectsSub() const { return m_effectsSub; }
    QString effectsSubTitle() const { return rawValue(m_effectsSub); }
    void setEffectsSub(EffectsSubSection sub);
    BrandingSubSection brandingSub() const { return m_brandingSub; }
    QString brandingSubTitle() const { return rawValue(m_brandingSub); }
    void setBrandingSub(BrandingSubSection sub);
    const std::optional<QString>& previewFilterId() const { return m_previewFilterId; }
    QString previewFilterIdText() const { return m_previewFilterId.value_or(QString()); }
    void setPreviewFilterId(const std::optional<QString>& id);
    // The interface tab's first section: "screenOrientation" for "DSLR",
    // "Mirror" and "iPad", "attractScreen" for any other booth type.
    static QString startInterfaceSub(const QString& boothType);

    // Whether the selected tab, in its section, has a device preview.
    bool previewAvailable() const;
    // The side preview stands beside the camera tab of a "DSLR" or "Mirror"
    // event in a content area at least 1320 points wide.
    Q_INVOKABLE bool sidePreviewApplies(double contentWidth) const;
    // The tab's panel offers "Preview" (the sheet) where there is no side
    // preview and the tab has one.
    Q_INVOKABLE bool offersPreview(double contentWidth) const;

    double contentWidth() const { return m_contentWidth; }
    void setContentWidth(double width);
    bool sidePreview() const { return sidePreviewApplies(m_contentWidth); }
    bool previewOffered() const { return offersPreview(m_contentWidth); }

    int previewReloadKey() const { return m_previewReloadKey; }
    // A tab's body changed: the preview reloads at once for modes, effects,
    // branding, live gallery, sharing and printing; interface edits of a
    // "Virtual" event reload it once, a while after the last of them; camera
    // edits never do.
    void formChanged(SettingsTab tab);

    const std::optional<QString>& coverImageUrl() const { return m_coverImageUrl; }
    void setCoverImageUrl(const std::optional<QString>& url);
    QString coverImageUrlText() const { return m_coverImageUrl.value_or(QString()); }
    const std::optional<QString>& galleryLink() const { return m_galleryLink; }
    const std::optional<QString>& virtualBoothLink() const { return m_virtualBoothLink; }
    QString galleryLinkText() const { return m_galleryLink.value_or(QString()); }
    QString virtualBoothLinkText() const { return m_virtualBoothLink.value_or(QString()); }

    // The controller and body of a tab (none for the information tab, or
    // before open()). QML asks by the tab's title.
    SettingsTabController* controller(SettingsTabKind kind) const;
    Q_INVOKABLE SettingsTabController* controller(const QString& title) const;
    SettingsBodyForm* form(SettingsTabKind kind) const;
    // The tab of that kind (every tab but the information tab has one).
    static std::optional<SettingsTabKind> kindOf(SettingsTab tab);

    // The interface body the preview draws, and its document.
    const InterfaceSettingsUpdate& interfaceForm() const;
    const std::optional<RemoteEvent>& interfaceRemote() const;
    const std::optional<RemoteAttractScreen>& interfaceSelectedAttractScreen() const;
    // An edit of the interface body (its tab, or buttons dragged in the
    // preview).
    void editInterfaceForm(const InterfaceSettingsUpdate& form);
    // Buttons dragged in the preview: their new positions; a position that is
    // not a finite number is dropped.
    void onButtonPositionsChange(const QMap<QString, RemoteButtonPosition>& positions);

    bool isShowingSystemCheck() const { return m_isShowingSystemCheck; }
    bool isShowingPreviewSheet() const { return m_isShowingPreviewSheet; }
    EventInfoSettingsTabModel* infoTab() const { return m_infoTab; }

    // The start control: "Virtual" opens the virtual booth page; the others
    // (it is disabled for "360" and "iPad") cover the window with the system
    // check.
    Q_INVOKABLE void startPressed();
    void attemptStartEvent();
    QCoro::Task<void> openVirtualBoothLink();
    // What "Go to Event" opens: an http(s) address with a host, of sensible
    // length; nothing for any other text.
    static std::optional<QUrl> virtualBoothURL(const QString& text);
    // The system check's start: the check goes and the booth launches.
    Q_INVOKABLE void systemCheckNext();
    Q_INVOKABLE void systemCheckClose();
    Q_INVOKABLE void openPreviewSheet();
    Q_INVOKABLE void closePreviewSheet();

    // The editor came on screen / left it.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void hidden();

Q_SIGNALS:
    void appChanged();
    void embeddedChanged();
    void eventChanged();
    void tabChanged();
    void paletteChanged();
    void subChanged();
    void previewFilterIdChanged();
    void previewAvailableChanged();
    void previewReloadKeyChanged();
    void coverImageUrlChanged();
    void linksChanged();
    void isShowingSystemCheckChanged();
    void isShowingPreviewSheetChanged();
    void layoutChanged();
    void interfaceFormChanged();
    // The tasks started by one shown() have ended (tests).
    void appearanceTasksEnded();

private:
    void openFromApp();
    void makeTabs();
    void followStoredEvent();
    InterfaceSettingsForm* interfaceBody() const;
    void bumpPreviewReloadKey();
    void setShowingSystemCheck(bool showing);
    QCoro::Task<void> fetchGalleryLinkTask(int generation);
    QCoro::Task<void> fetchVirtualBoothLinkTask(int generation);
    QCoro::Task<void> earlyInterfaceLoad(int generation);
    void appearanceTaskEnded(int generation);
    std::optional<BoothEvent> storedCopy() const;

    EventSettingsTiming m_timing;
    QPointer<QObject> m_app;
    QString m_eventId;
    bool m_completed = false;
    bool m_opened = false;
    bool m_embedded = false;
    QPointer<EventStore> m_store;
    BoothEvent m_event;
    Launch m_launch;
    SettingsTab m_tab = SettingsTab::info;
    QString m_interfaceSub;
    QString m_modesSub = QStringLiteral("photo");
    CameraSubSection m_cameraSub = CameraSubSection::defaults;
    QString m_printingSub = QStringLiteral("Printing Setup");
    SharingSubSection m_sharingSub = SharingSubSection::email;
    LiveGallerySubSection m_liveGallerySub = LiveGallerySubSection::options;
    EffectsSubSection m_effectsSub = EffectsSubSection::colorFilters;
    BrandingSubSection m_brandingSub = BrandingSubSection::header;
    std::optional<QString> m_previewFilterId;
    // By SettingsTabKind; owned by the editor.
    std::array<SettingsBodyForm*, 9> m_forms{};
    std::array<SettingsTabController*, 9> m_controllers{};
    bool m_isShown = false;
    std::optional<QString> m_coverImageUrl;
    std::optional<QString> m_galleryLink;
    std::optional<QString> m_virtualBoothLink;
    int m_previewReloadKey = 0;
    double m_contentWidth = 0;
    QTimer m_interfaceReload;
    bool m_isShowingSystemCheck = false;
    bool m_isShowingPreviewSheet = false;
    EventInfoSettingsTabModel* m_infoTab = nullptr;
    int m_generation = 0;
    int m_pendingAppearanceTasks = 0;
};
