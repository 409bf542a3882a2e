#pragma once

#include "Operator/AccountDestination.h"
#include "Operator/AppSection.h"
#include "Service/PushAlerts.h"
#include "Operator/ShellHost.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class APIClient;
struct BoothEvent;
namespace QCoro {
template <typename T> class Task;
}

// The waits of the shell's unread-count refreshes (tests shorten them).
struct AppShellTiming {
    std::chrono::milliseconds pollInterval{30000};          // header poll, after each answer
    std::chrono::milliseconds panelCloseSecondRefresh{1200};  // after the panel closes
    std::chrono::milliseconds linkDelayedRefresh{800};       // after a notification link
};

// The operator's shell: which section shows, the dashboard paths of the
// Templates and Account sections, the overlays (account menu, Resource
// Center, notifications panel) and the unread-notifications count, with
// every write sequence of the header, the account menu, the notification
// links and the "openTemplateEditor" notification. It also starts the
// event store's background sync when shown and launches events.
//
// The account menu's rows consume `accountDestination` at once (they open
// the dashboard's account pages); the window's Account menu sets it through
// openAccountArea and it stays set, the shell showing the native account
// area on that section, until closeAccountArea() or another section.
// The unread count is polled at once when shown, then `pollInterval` after
// each answer (never two polls at once, never without a token), until the
// model is destroyed. GUI thread only.
class AppShellModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The application object; it must implement ShellHost.
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)
    // The section's raw value ("Events", "Templates", …), for views.
    Q_PROPERTY(QString sectionName READ sectionName NOTIFY sectionChanged)
    // The events list shows (the Events section); every other section is a
    // page of the web dashboard at `sectionPath`.
    Q_PROPERTY(bool showsEventsList READ showsEventsList NOTIFY sectionChanged)
    Q_PROPERTY(bool showAccountMenu READ showAccountMenu WRITE setShowAccountMenu NOTIFY showAccountMenuChanged)
    Q_PROPERTY(bool showResourceCenter READ showResourceCenter WRITE setShowResourceCenter NOTIFY showResourceCenterChanged)
    Q_PROPERTY(bool showNotificationsPanel READ showNotificationsPanel WRITE setShowNotificationsPanel
                   NOTIFY showNotificationsPanelChanged)
    // -1 for none, else an AccountDestination.
    Q_PROPERTY(int accountDestination READ accountDestinationValue NOTIFY accountDestinationChanged)
    Q_PROPERTY(int unreadNotifications READ unreadNotifications NOTIFY unreadNotificationsChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY unreadNotificationsChanged)
    Q_PROPERTY(QString macWebPath READ macWebPath NOTIFY macWebPathChanged)
    Q_PROPERTY(QString templatesPath READ templatesPath NOTIFY templatesPathChanged)
    // The path the current web section opens ("" on Events).
    Q_PROPERTY(QString sectionPath READ sectionPath NOTIFY sectionPathChanged)
    Q_PROPERTY(QString accountDisplayName READ accountDisplayName NOTIFY accountChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY accountChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    // The help page: "/help" on the service's web origin.
    Q_PROPERTY(QUrl resourceCenterURL READ resourceCenterURL CONSTANT)
    Q_PROPERTY(PushAlerts* pushAlerts READ pushAlerts CONSTANT)
    // The local id of the event whose dashboard the events list shows, "" while none.
    Q_PROPERTY(QString dashboardEventId READ dashboardEventId WRITE setDashboardEventId NOTIFY
                   dashboardEventIdChanged)
    // The compact home shows on the Events section: it fills the window edge
    // to edge under a header of its own, so the shell's header and the
    // panel's margins give way. The events list writes whether its compact
    // home is on screen; any other section reads false.
    Q_PROPERTY(bool compactHomeShown READ compactHomeShown WRITE setCompactHomeShown NOTIFY compactHomeShownChanged)

public:
    using Timing = AppShellTiming;

    // The count answer: {"unread": integer}; other keys are ignored.
    struct UnreadResponse {
        qint64 unread = 0;
        static UnreadResponse fromJson(const QJsonObject& object);   // throws DecodingError
    };

    explicit AppShellModel(QObject* parent = nullptr) : AppShellModel(nullptr, Timing(), parent) {}
    // `client` null: APIClient::shared().
    AppShellModel(APIClient* client, Timing timing, QObject* parent = nullptr);
    ~AppShellModel() override;

    QObject* app() const { return m_app; }
    void setApp(QObject* app);

    AppSection section() const { return m_section; }
    QString sectionName() const { return rawValue(m_section); }
    bool showsEventsList() const { return m_section == AppSection::events; }
    bool showAccountMenu() const { return m_showAccountMenu; }
    void setShowAccountMenu(bool show);
    bool showResourceCenter() const { return m_showResourceCenter; }
    void setShowResourceCenter(bool show);
    bool showNotificationsPanel() const { return m_showNotificationsPanel; }
    void setShowNotificationsPanel(bool show);
    std::optional<AccountDestination> accountDestination() const { return m_accountDestination; }
    int accountDestinationValue() const { return m_accountDestination ? int(*m_accountDestination) : -1; }
    // Sets the destination, then runs the shell's handler, which consumes it:
    // none again, the matching account page, the Account section.
    void setAccountDestination(std::optional<AccountDestination> destination);
    qint64 unreadNotificationsCount() const { return m_unreadNotifications; }
    int unreadNotifications() const;
    QString badgeText() const { return badgeText(m_unreadNotifications); }
    const QString& macWebPath() const { return m_macWebPath; }
    const QString& templatesPath() const { return m_templatesPath; }
    QString sectionPath() const;
    QString accountDisplayName() const;
    QString initials() const;
    static QString versionText();
    static QUrl resourceCenterURL();
    static PushAlerts* pushAlerts() { return &PushAlerts::shared(); }
    const QString& dashboardEventId() const { return m_dashboardEventId; }
    void setDashboardEventId(const QString& id);
    bool compactHomeShown() const { return m_compactHomeOnScreen && showsEventsList(); }
    void setCompactHomeShown(bool shown);

    // The badge of a count: nothing below 1, "1"–"9", then "9+".
    static QString badgeText(qint64 count);
    // The first grapheme of each of the first two space-separated words,
    // upper-cased; "?" for no name or nothing left.
    static QString initials(const std::optional<QString>& displayName);
    // The dashboard path a notification link names: the first "d" query item
    // with a value, when it is a path of the dashboard ("/" not followed by
    // "/" or "\"); nothing otherwise.
    static std::optional<QString> dashboardPath(const QUrl& link);

    // The shell is on screen: the store's auto-sync, one sync and one upload
    // run (one after the other); the unread poll; the "openTemplateEditor"
    // notification is handled from now on.
    Q_INVOKABLE void shown();
    // The shell leaves the screen: notifications are no longer handled.
    Q_INVOKABLE void hidden();

    // The header's section buttons (views pass the raw value; anything but
    // the five raw values is ignored).
    void selectSection(AppSection section);
    Q_INVOKABLE void selectSectionNamed(const QString& raw);
    // The account button.
    Q_INVOKABLE void toggleAccountMenu() { setShowAccountMenu(!m_showAccountMenu); }
    // The window's Account menu: the native account area on that section
    // (an AccountDestination) until closeAccountArea(); others are ignored.
    Q_INVOKABLE void openAccountArea(int destination);
    Q_INVOKABLE void closeAccountArea();
    // The account menu's header and rows: the menu closes, then the page.
    void chooseAccountDestination(AccountDestination destination);
    // "profile", "devices" or "security"; anything else is ignored.
    Q_INVOKABLE void chooseAccountPage(const QString& page);
    // Log Out: the menu closes and the device signs out whatever the service says.
    Q_INVOKABLE void logOut();
    // The notifications panel's close and link callbacks.
    Q_INVOKABLE void closeNotificationsPanel();
    Q_INVOKABLE void openNotificationLink(const QUrl& link);
    // The "openTemplateEditor" notification's handler: a text object opens
    // that Templates page; anything else is ignored.
    void openTemplateEditor(const QVariant& object);

    // One fetch of the unread count; never fails (a failure keeps the count).
    QCoro::Task<void> refreshUnread();

    // Starts the event's live session on the service (for an event with a
    // service id), records it as the live event whether that worked or not,
    // then hands the event to the application's launch.
    Q_INVOKABLE void startEvent(const QString& eventId);
    // The stored event's name ("" when the store has no such event).
    Q_INVOKABLE QString eventName(const QString& eventId) const;
    // The task ends once the event has been handed over; it runs on when
    // dropped.
    QCoro::Task<void> startLiveSessionThenLaunch(const BoothEvent& event);

Q_SIGNALS:
    void appChanged();
    void sectionChanged();
    void showAccountMenuChanged();
    void showResourceCenterChanged();
    void showNotificationsPanelChanged();
    void accountDestinationChanged();
    void unreadNotificationsChanged();
    void macWebPathChanged();
    void templatesPathChanged();
    void sectionPathChanged();
    void accountChanged();
    void dashboardEventIdChanged();
    void compactHomeShownChanged();

private:
    ShellHost* host() const { return m_app ? dynamic_cast<ShellHost*>(m_app.data()) : nullptr; }
    APIClient& client() const;
    std::optional<QString> token() const;
    void setSection(AppSection section);
    void setMacWebPath(const QString& path);
    void setTemplatesPath(const QString& path);
    void setUnreadNotifications(qint64 count);
    void handleAccountDestination();
    QCoro::Task<void> pollUnread();

    QPointer<QObject> m_app;
    APIClient* m_client = nullptr;   // not owned; must outlive the model
    Timing m_timing;
    AppSection m_section = AppSection::events;
    bool m_showAccountMenu = false;
    bool m_showResourceCenter = false;
    bool m_showNotificationsPanel = false;
    std::optional<AccountDestination> m_accountDestination;
    qint64 m_unreadNotifications = 0;
    QString m_macWebPath = QStringLiteral("/settings/account");
    QString m_templatesPath = QStringLiteral("/templates");
    QString m_dashboardEventId;
    bool m_compactHomeOnScreen = false;
    QMetaObject::Connection m_notifications;
    QMetaObject::Connection m_accountName;
    bool m_polling = false;
};
