#pragma once

#include "Model/BoothEvent.h"
#include "Operator/AppShellModel.h"
#include "Operator/DashboardTab.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("Settings/EventSettingsViewModel.h")

#include <chrono>
#include <functional>
#include <limits>
#include <optional>

class EventSettingsViewModel;
class EventStore;
namespace QCoro {
template <typename T> class Task;
}

// What tests replace; the defaults are the production values.
struct EventDashboardTiming {
    // How long a temporary toast stays.
    std::chrono::milliseconds toast{2000};
    // The current moment, for the past-event rule.
    std::function<QDateTime()> now;
};

// The page of one event: its header (back, name, booth badge, date, the
// start control or "Send gallery email", the gallery menu), the tab bar and
// the selected tab, the status toast, the delete confirmation and the system
// check that covers the window before a start.
//
// The page keeps the copy of the event it was opened with and never reads
// the store's copy again, but for one field: a rename in its own settings
// editor (which follows the stored event) gives the copy the new name, so
// the title follows at once. From QML: `app` (the application, a ShellHost: its
// event store), `shellModel` (whose start-then-launch hands the event to the
// booth) and `eventId` (the event's local id) open it once the object is
// complete. From C++: open(store, event, start).
//
// One start at a time: a start while the system check covers the window, or
// while the start-session request of an earlier start is pending, does
// nothing.
//
// Toasts: a temporary text clears after `toast`, unless another text has
// replaced it meanwhile (that one then stays for its own time, or until
// replaced). Failures of duplicate and delete stay until replaced.
//
// Links from the service open only when they are http(s) addresses;
// "Couldn't open link" otherwise. The copied gallery link is the service's
// text, unchanged.
//
// Main thread only. Tasks an action starts are not cancelled when the page
// goes; they touch the page only while it lives.
class EventDashboardViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(AppShellModel* shellModel READ shellModel WRITE setShellModel NOTIFY appChanged)
    Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY appChanged)

    Q_PROPERTY(QString eventName READ eventName NOTIFY eventChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY eventChanged)
    Q_PROPERTY(QString boothType READ boothType NOTIFY eventChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY eventChanged)
    Q_PROPERTY(bool isPastEvent READ isPastEvent NOTIFY layoutChanged)
    Q_PROPERTY(QString supportPhoneToday READ supportPhoneTodayText NOTIFY layoutChanged)

    Q_PROPERTY(QString tab READ tabName NOTIFY tabChanged)
    Q_PROPERTY(QStringList tabNames READ tabNames CONSTANT)
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    Q_PROPERTY(bool settingsDrilledIn READ settingsDrilledIn WRITE setSettingsDrilledIn NOTIFY tabChanged)
    Q_PROPERTY(bool headerShown READ headerShown NOTIFY tabChanged)
    Q_PROPERTY(bool showsSaveControls READ showsSaveControls NOTIFY tabChanged)

    Q_PROPERTY(bool wideLayout READ wideLayout NOTIFY layoutChanged)
    Q_PROPERTY(bool heroShown READ heroShown NOTIFY layoutChanged)
    Q_PROPERTY(bool startInTitleRow READ startInTitleRow NOTIFY layoutChanged)
    Q_PROPERTY(bool sendGalleryInTitleRow READ sendGalleryInTitleRow NOTIFY layoutChanged)
    Q_PROPERTY(double tabBarMaximumWidth READ tabBarMaximumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double tabRowTopInset READ tabRowTopInset NOTIFY layoutChanged)

    Q_PROPERTY(bool canStartHere READ canStartHere NOTIFY eventChanged)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY eventChanged)
    Q_PROPERTY(QColor startTextColor READ startTextColor NOTIFY eventChanged)
    Q_PROPERTY(QColor startFill READ startFill NOTIFY eventChanged)
    Q_PROPERTY(bool isShowingSystemCheck READ isShowingSystemCheck NOTIFY isShowingSystemCheckChanged)
    Q_PROPERTY(bool startPending READ startPending NOTIFY startPendingChanged)

    Q_PROPERTY(QString actionStatus READ actionStatusText NOTIFY actionStatusChanged)
    Q_PROPERTY(bool toastShown READ toastShown NOTIFY actionStatusChanged)
    Q_PROPERTY(QColor toastTextColor READ toastTextColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor toastFill READ toastFill NOTIFY paletteChanged)
    Q_PROPERTY(double toastTop READ toastTop CONSTANT)

    Q_PROPERTY(bool deleteConfirm READ deleteConfirm NOTIFY deleteConfirmChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY eventChanged)
    Q_PROPERTY(bool showSendGalleryEmail READ showSendGalleryEmail NOTIFY showSendGalleryEmailChanged)
    Q_PROPERTY(QString galleryLink READ galleryLinkText NOTIFY galleryLinkChanged)

public:
    // Starts the event's live session and hands the event to the booth; the
    // task ends once the event has been handed over.
    using StartThenLaunch = std::function<QCoro::Task<void>(BoothEvent)>;

    static constexpr double tabBarWideMaximum = 520;
    static constexpr double toastTopOffset = 70;

    explicit EventDashboardViewModel(QObject* parent = nullptr);
    explicit EventDashboardViewModel(EventDashboardTiming timing, QObject* parent = nullptr);
    ~EventDashboardViewModel() override;

    void classBegin() override {}
    void componentComplete() override;

    void open(EventStore* store, const BoothEvent& event, StartThenLaunch start);

    QObject* app() const { return m_app; }
    void setApp(QObject* app);
    AppShellModel* shellModel() const { return m_shellModel; }
    void setShellModel(AppShellModel* model);
    const QString& eventId() const { return m_eventId; }
    void setEventId(const QString& id);

    const BoothEvent& event() const { return m_event; }
    // The store the page was opened with (null before).
    EventStore* eventStore() const { return m_store; }
    // The event-day support phone, trimmed, on the event's day; empty otherwise.
    QString supportPhoneTodayText() const { return m_event.supportPhoneToday(now()).value_or(QString()); }
    QString eventName() const { return m_event.name; }
    // The name on one line: line and paragraph breaks read as spaces.
    QString displayName() const;
    QString boothType() const { return m_event.boothType; }
    // The event's date as "EEE, d MMM yyyy" in the system locale and the
    // local time zone; empty without a date.
    QString dateText() const;
    static QString formatDate(const QDateTime& date);

    // Strictly before the local start of today; an event without a date is
    // never past.
    bool isPastEvent() const;
    static bool isPast(const std::optional<QDateTime>& eventDate, const QDateTime& now);

    DashboardTab tab() const { return m_tab; }
    QString tabName() const { return rawValue(m_tab); }
    QStringList tabNames() const;
    QStringList tabLabels() const;
    // The tab bar: only a tab's exact raw value selects it.
    Q_INVOKABLE void selectTab(const QString& raw);
    void selectTab(DashboardTab tab);
    // The overview's "See all".
    Q_INVOKABLE void seeAll() { selectTab(DashboardTab::captures); }
    bool settingsDrilledIn() const { return m_settingsDrilledIn; }
    void setSettingsDrilledIn(bool drilledIn);
    bool headerShown() const { return !(m_tab == DashboardTab::settings && m_settingsDrilledIn); }
    bool showsSaveControls() const { return m_tab == DashboardTab::settings; }

    // Every width report turns the wide arrangement on for good.
    Q_INVOKABLE void reportWidth(double width);
    bool wideLayout() const { return m_wideLayout; }
    bool heroShown() const { return !m_wideLayout; }
    bool startInTitleRow() const { return m_wideLayout && !isPastEvent(); }
    bool sendGalleryInTitleRow() const { return m_wideLayout && isPastEvent(); }
    // Without a limit (infinite) the tab bar is as wide as the row allows.
    double tabBarMaximumWidth() const {
        return m_wideLayout ? tabBarWideMaximum : std::numeric_limits<double>::infinity();
    }
    double tabRowTopInset() const { return m_wideLayout ? 22 : 16; }

    // False for exactly "360" and "iPad".
    bool canStartHere() const { return canStart(m_event.boothType); }
    static bool canStart(const QString& boothType);
    // "Go to event" (Virtual), "Start on " + the device that runs it
    // ("360", "iPad"), else "Start event".
    QString startLabel() const;
    QColor startTextColor() const;
    QColor startFill() const;

    // The start action of the title row and the hero cards: "Virtual" opens
    // the virtual booth page, any other startable event the system check.
    Q_INVOKABLE void startPressed();
    // Covers the page with the system check; nothing for an event this
    // computer does not start, or while a start is under way.
    void attemptStartEvent();
    bool isShowingSystemCheck() const { return m_isShowingSystemCheck; }
    bool startPending() const { return m_startPending; }
    // The system check's start: the cover goes, then the start sequence.
    Q_INVOKABLE void systemCheckNext();
    Q_INVOKABLE void systemCheckClose();
    QCoro::Task<void> startLiveSessionThenLaunch();

    const std::optional<QString>& actionStatus() const { return m_actionStatus; }
    QString actionStatusText() const { return m_actionStatus.value_or(QString()); }
    bool toastShown() const { return m_actionStatus.has_value(); }
    // White on the dark cream; ink while the light palette makes cream light.
    static QColor toastTextColor();
    static QColor toastFill();
    double toastTop() const { return toastTopOffset; }

    // The gallery menu and the overview's callbacks.
    QCoro::Task<std::optional<QString>> resolvedGalleryLink();
    QCoro::Task<void> copyGalleryLink();
    QCoro::Task<void> previewLiveGallery();
    QCoro::Task<void> openVirtualBoothLink();
    void duplicateEvent();
    void deleteEvent();
    Q_INVOKABLE void copyLinkPressed();
    Q_INVOKABLE void previewPressed();
    Q_INVOKABLE void duplicatePressed() { duplicateEvent(); }
    // What a link from the service opens: an http(s) address with a host,
    // of sensible length; nothing for any other text.
    static std::optional<QUrl> openableLink(const QString& text);
    const std::optional<QString>& galleryLink() const { return m_galleryLink; }
    QString galleryLinkText() const { return m_galleryLink.value_or(QString()); }

    bool deleteConfirm() const { return m_deleteConfirm; }
    Q_INVOKABLE void requestDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();
    static QString deleteTitle();
    QString deleteMessage() const;

    // The embedded settings editor of the Settings tab, made on first use
    // with this page's copy of the event; it launches through the
    // application directly, as the editor does.
    Q_INVOKABLE EventSettingsViewModel* settingsModel();

    bool showSendGalleryEmail() const { return m_showSendGalleryEmail; }
    Q_INVOKABLE void sendGalleryEmail();
    Q_INVOKABLE void closeSendGalleryEmail();

Q_SIGNALS:
    void appChanged();
    void eventChanged();
    void tabChanged();
    void layoutChanged();
    void isShowingSystemCheckChanged();
    void startPendingChanged();
    void actionStatusChanged();
    void paletteChanged();
    void deleteConfirmChanged();
    void showSendGalleryEmailChanged();
    void galleryLinkChanged();
    // The page leaves the navigation stack (after a successful delete).
    void dismissRequested();

private:
    void openFromApp();
    QDateTime now() const;
    void scheduleMidnight();
    void setShowingSystemCheck(bool showing);
    void setStartPending(bool pending);
    void showToast(const QString& text, bool temporary);
    void setActionStatus(const std::optional<QString>& text);
    void setGalleryLink(const std::optional<QString>& link);
    QCoro::Task<void> runDuplicate(QString serverID);
    QCoro::Task<void> runDelete(QString serverID);

    EventDashboardTiming m_timing;
    QPointer<QObject> m_app;
    QPointer<AppShellModel> m_shellModel;
    QString m_eventId;
    bool m_completed = false;
    bool m_opened = false;
    QPointer<EventStore> m_store;
    BoothEvent m_event;
    StartThenLaunch m_start;
    DashboardTab m_tab = DashboardTab::overview;
    bool m_settingsDrilledIn = false;
    bool m_wideLayout = false;
    bool m_isShowingSystemCheck = false;
    bool m_startPending = false;
    std::optional<QString> m_actionStatus;
    quint64 m_toastSerial = 0;
    bool m_deleteConfirm = false;
    bool m_showSendGalleryEmail = false;
    std::optional<QString> m_galleryLink;
    QTimer m_midnight;
    EventSettingsViewModel* m_settingsModel = nullptr;
};
