#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class APIClient;
class DesktopNotifications;
class PushTokenProvider;

namespace QCoro {
template <typename T> class Task;
}

// The device's push alerts: the operator's switch (user defaults
// "pushAlertsEnabled", off until turned on, since a booth screen can face
// guests), the note shown under it, and the device's push token (user
// defaults "pushDeviceToken", lower-case hex) told to the service together
// with the switch.
//
// An update (apply) does nothing without a device token. Otherwise, with the
// switch on it asks the desktop for permission: granted clears the note and
// registers for a push token, whose delivery tells the service; refused sets
// the note; with the switch off it clears the note. A refused or off update
// then tells the service itself (syncToServer): POST "device/push-token"
// with the stored push token and the switch, skipped when either token is
// missing; every failure is dropped silently. So each update sends one
// call, whether or not a push token was made before.
//
// The app calls refresh() whenever the device is signed in; each delivered
// push token goes through didRegister(). Updates may overlap; the last to
// write the note wins. GUI thread only.
class PushAlerts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The device's push alerts are process-wide.")
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    // The note under the switch ("" for none).
    Q_PROPERTY(QString note READ noteText NOTIFY noteChanged)

public:
    static constexpr const char* enabledKey = "pushAlertsEnabled";
    static constexpr const char* tokenKey = "pushDeviceToken";

    // The registration call's body.
    struct TokenRequest {
        QString token;
        QString platform = QStringLiteral("mac");
        QString environment = QStringLiteral("production");
        bool enabled = false;
        QJsonObject toJson() const;
    };

    // Null arguments mean the process-wide client, notification service and
    // push token provider.
    explicit PushAlerts(QObject* parent = nullptr, APIClient* client = nullptr,
                        DesktopNotifications* notifications = nullptr, PushTokenProvider* tokens = nullptr);

    static PushAlerts& shared();
    static QString notificationsOffNote();

    bool enabled() const { return m_enabled; }
    // A new value is stored and starts an update; the current one does nothing.
    void setEnabled(bool enabled);
    const std::optional<QString>& note() const { return m_note; }
    QString noteText() const { return m_note.value_or(QString()); }

    // Starts an update and returns at once.
    void refresh();
    // Stores the delivered token as hex text and starts a registration call.
    void didRegister(const QByteArray& token);

    QCoro::Task<void> apply();
    QCoro::Task<void> syncToServer();

    // Two lower-case hex digits a byte, no separators.
    static QString tokenText(const QByteArray& token);

Q_SIGNALS:
    void enabledChanged();
    void noteChanged();
    // Each registration call's end: sent and answered, failed, or skipped.
    void syncFinished();

private:
    void setNote(const std::optional<QString>& note);

    QPointer<APIClient> m_client;
    DesktopNotifications* m_notifications;
    PushTokenProvider* m_tokens;
    bool m_enabled = false;
    std::optional<QString> m_note;
};
