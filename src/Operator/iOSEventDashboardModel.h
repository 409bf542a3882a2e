#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppShellModel;
class AuthService;
class CompactHomeEventListModel;
class EventActionSheetViewModel;
class EventStore;
class UploadQueue;
struct BoothMedia;
Q_MOC_INCLUDE("Operator/AppShellModel.h")
Q_MOC_INCLUDE("Operator/CompactHomeEventListModel.h")
Q_MOC_INCLUDE("Operator/EventActionSheetViewModel.h")
Q_MOC_INCLUDE("Service/EventStore.h")

namespace QCoro {
template <typename T> class Task;
}

// What tests replace; the defaults are the process-wide objects.
struct iOSEventDashboardOptions {
    UploadQueue* uploadQueue = nullptr;     // nullptr: UploadQueue::shared()
    AuthService* auth = nullptr;            // nullptr: AuthService::shared()
    QString localeName;                     // the relative time's locale; "": the system's
    std::function<QDateTime()> now;         // empty: the current time
};

// The compact home of the events section: the texts, values and colours of
// its header, greeting, device tiles, status cards and event rows, which of
// its sheets is open, and the new-event sheet's two roads.
//
// Every text is worked out again whenever the store, the upload queue, the
// device settings, the palette switch or the page's own state change (the
// one `changed` signal); the account's name is read then, not observed.
// Translated texts go through L10n::t, so a change of the device language
// switches them at once. Colours are the light or dark value of the
// palette switch (DeviceIdiom::macLightPalette) as it is at that moment.
//
// The uploads card counts abandoned items with the failed ones (they never
// upload; Cancel All Uploads clears them) and reads "All uploaded" once
// every item is uploaded. GUI thread only.
class iOSEventDashboardModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(IOSEventDashboardModel)
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    // The shell whose start launches an event from the action sheet.
    Q_PROPERTY(AppShellModel* shellModel READ shellModel WRITE setShellModel NOTIFY storeChanged)
    Q_PROPERTY(CompactHomeEventListModel* events READ events CONSTANT)
    Q_PROPERTY(int eventCount READ eventCount NOTIFY changed)

    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY changed)
    Q_PROPERTY(QString accountInitials READ accountInitials NOTIFY changed)
    Q_PROPERTY(QString cameraValue READ cameraValue CONSTANT)
    Q_PROPERTY(QString audioValue READ audioValue NOTIFY changed)
    Q_PROPERTY(QString languageValue READ languageValue NOTIFY changed)
    Q_PROPERTY(QString cameraLabel READ cameraLabel NOTIFY changed)
    Q_PROPERTY(QString audioLabel READ audioLabel NOTIFY changed)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY changed)
    Q_PROPERTY(QString downloadsTitle READ downloadsTitle NOTIFY changed)
    Q_PROPERTY(QString downloadsValue READ downloadsValue NOTIFY changed)
    Q_PROPERTY(QString downloadsDetail READ downloadsDetail NOTIFY changed)
    Q_PROPERTY(double downloadsProgress READ downloadsProgress NOTIFY changed)
    Q_PROPERTY(QString uploadsTitle READ uploadsTitle NOTIFY changed)
    Q_PROPERTY(QString uploadsValue READ uploadsValue NOTIFY changed)
    Q_PROPERTY(QString uploadsDetail READ uploadsDetail NOTIFY changed)
    Q_PROPERTY(double uploadsProgress READ uploadsProgress NOTIFY changed)
    Q_PROPERTY(QString eventsHeading READ eventsHeading NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyBody READ emptyBody NOTIFY changed)
    Q_PROPERTY(QString newEventTitle READ newEventTitle NOTIFY changed)
    Q_PROPERTY(QString newEventError READ newEventError NOTIFY changed)
    Q_PROPERTY(bool isCreatingEvent READ isCreatingEvent NOTIFY changed)

    Q_PROPERTY(QColor pageColor READ pageColor NOTIFY changed)
    Q_PROPERTY(QColor strongColor READ strongColor NOTIFY changed)
    Q_PROPERTY(QColor headingColor READ headingColor NOTIFY changed)
    Q_PROPERTY(QColor mutedColor READ mutedColor NOTIFY changed)
    Q_PROPERTY(QColor accountColor READ accountColor NOTIFY changed)
    Q_PROPERTY(QColor panelColor READ panelColor NOTIFY changed)
    // Text and symbols on the strong fill (monogram, initials, the camera
    // badge), and names on the white event rows: white text would vanish on
    // the dark palette's white fills.
    Q_PROPERTY(QColor onStrongColor READ onStrongColor NOTIFY changed)
    Q_PROPERTY(QColor rowInkColor READ rowInkColor NOTIFY changed)

    // The sheets and the popover. openEvent is the id of the event whose
    // action sheet shows ("" for none).
    Q_PROPERTY(QString openEvent READ openEvent WRITE setOpenEvent NOTIFY changed)
    // The open event's action sheet, made afresh for each event (null while none is open).
    Q_PROPERTY(EventActionSheetViewModel* actionSheet READ actionSheet NOTIFY changed)
    Q_PROPERTY(bool showingCameraSettings READ showingCameraSettings WRITE setShowingCameraSettings NOTIFY changed)
    Q_PROPERTY(bool showingAudioSettings READ showingAudioSettings WRITE setShowingAudioSettings NOTIFY changed)
    Q_PROPERTY(bool showingLanguageSettings READ showingLanguageSettings WRITE setShowingLanguageSettings NOTIFY changed)
    Q_PROPERTY(bool showingAccountMenu READ showingAccountMenu WRITE setShowingAccountMenu NOTIFY changed)
    Q_PROPERTY(bool showingNewEvent READ showingNewEvent WRITE setShowingNewEvent NOTIFY changed)
    // The open sheet's file ("" for none) and what it is made with; `app`
    // goes to the action sheet for its launch flow's system check.
    Q_PROPERTY(QUrl sheetSource READ sheetSource NOTIFY sheetChanged)
    Q_PROPERTY(QVariantMap sheetProperties READ sheetProperties NOTIFY sheetChanged)
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY storeChanged)

public:
    enum class ColorRole { page, strong, heading, muted, account, panel, onStrong, rowInk };
    using Options = iOSEventDashboardOptions;

    explicit iOSEventDashboardModel(QObject* parent = nullptr);
    explicit iOSEventDashboardModel(Options options, QObject* parent = nullptr);
    ~iOSEventDashboardModel() override;

    EventStore* store() const;
    void setStore(EventStore* store);
    AppShellModel* shellModel() const;
    void setShellModel(AppShellModel* shell);
    CompactHomeEventListModel* events() const { return m_events; }
    int eventCount() const;

    QString greeting() const;
    QString accountLine() const;
    QString accountInitials() const;
    QString cameraValue() const { return QStringLiteral("Front"); }
    QString audioValue() const;
    QString languageValue() const;
    QString cameraLabel() const;
    QString audioLabel() const;
    QString languageLabel() const;
    QString downloadsTitle() const;
    QString downloadsValue() const;
    QString downloadsDetail() const;
    double downloadsProgress() const;
    QString uploadsTitle() const;
    QString uploadsValue() const;
    QString uploadsDetail() const;
    double uploadsProgress() const;
    QString eventsHeading() const;
    QString emptyTitle() const;
    QString emptyBody() const;
    QString newEventTitle() const;
    QString newEventError() const { return m_newEventError; }
    bool isCreatingEvent() const { return m_creating > 0; }

    QColor pageColor() const { return color(ColorRole::page); }
    QColor strongColor() const { return color(ColorRole::strong); }
    QColor headingColor() const { return color(ColorRole::heading); }
    QColor mutedColor() const { return color(ColorRole::muted); }
    QColor accountColor() const { return color(ColorRole::account); }
    QColor panelColor() const { return color(ColorRole::panel); }
    QColor onStrongColor() const { return color(ColorRole::onStrong); }
    QColor rowInkColor() const { return color(ColorRole::rowInk); }
    // A colour of the table in the palette as the switch stands now.
    static QColor color(ColorRole role);
    static QColor color(ColorRole role, bool light);

    QString openEvent() const { return m_openEvent; }
    void setOpenEvent(const QString& eventId);
    EventActionSheetViewModel* actionSheet() const { return m_actionSheet; }
    bool showingCameraSettings() const { return m_showingCameraSettings; }
    void setShowingCameraSettings(bool shown);
    bool showingAudioSettings() const { return m_showingAudioSettings; }
    void setShowingAudioSettings(bool shown);
    bool showingLanguageSettings() const { return m_showingLanguageSettings; }
    void setShowingLanguageSettings(bool shown);
    bool showingAccountMenu() const { return m_showingAccountMenu; }
    void setShowingAccountMenu(bool shown);
    bool showingNewEvent() const { return m_showingNewEvent; }
    void setShowingNewEvent(bool shown);
    QUrl sheetSource() const;
    QVariantMap sheetProperties() const;
    QObject* app() const { return m_app; }
    void setApp(QObject* app);

    // The pure rules, for any name, sync state or queue.
    static QString initials(const std::optional<QString>& displayName);
    static QString greeting(const std::optional<QString>& displayName);
    static QString uploadsValue(const QList<BoothMedia>& items);
    static QString uploadsDetail(const QList<BoothMedia>& items);
    static double uploadsProgress(const QList<BoothMedia>& items);
    // Line breaks of any kind as spaces: names and greetings stay on one line.
    static QString oneLine(QString text);

    // A tap on the downloads card: a sync, started and not awaited, even
    // while one runs.
    Q_INVOKABLE void downloadsTapped();
    // The backdrop's click: every sheet closes.
    Q_INVOKABLE void closeSheets();
    // The account menu's sign-out closes its popover.
    Q_INVOKABLE void accountSignedOut() { setShowingAccountMenu(false); }

    // The new-event sheet's choices: the event is made on the service
    // (`createRemoteEvent`, which syncs) as a DSLR booth, one this computer
    // runs, then dashboardRequested names the
    // stored event, asking for its start at once after Launch. A failure is
    // said in newEventError and opens nothing.
    Q_INVOKABLE void customizeNewEvent(const QString& name);
    Q_INVOKABLE void launchNewEvent(const QString& name);
    // The awaitable form (tests await it): the stored event's id, or "".
    QCoro::Task<QString> createNewEvent(QString name, bool start);

Q_SIGNALS:
    void storeChanged();
    void changed();
    void dashboardRequested(const QString& eventId, bool start);
    // The sheet to show changed (sheetSource or the action sheet's model).
    void sheetChanged();

private:
    void redraw();
    void setFlag(bool& flag, bool value);
    std::optional<QString> displayName() const;
    QList<BoothMedia> queueItems() const;

    QPointer<EventStore> m_store;
    QPointer<UploadQueue> m_uploadQueue;
    QPointer<AuthService> m_auth;
    QString m_localeName;
    std::function<QDateTime()> m_now;
    CompactHomeEventListModel* m_events;
    QList<QMetaObject::Connection> m_storeConnections;
    QPointer<AppShellModel> m_shellModel;
    QPointer<QObject> m_app;
    QString m_openEvent;
    EventActionSheetViewModel* m_actionSheet = nullptr;
    bool m_showingCameraSettings = false;
    bool m_showingAudioSettings = false;
    bool m_showingLanguageSettings = false;
    bool m_showingAccountMenu = false;
    bool m_showingNewEvent = false;
    QString m_newEventError;
    int m_creating = 0;
};
