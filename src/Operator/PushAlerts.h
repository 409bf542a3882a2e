#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The device's push alerts: the operator's switch (kept in the user
// defaults under "pushAlertsEnabled") and the note shown under it when the
// desktop will not show notifications.
//
// Turning the switch on while signed in asks the desktop for its
// notification service (org.freedesktop.Notifications on the session bus):
// present, the note clears; absent, the note says notifications are off.
// Turning it off clears the note. Signed out, only the switch is stored.
// Setting the value it already has does nothing. GUI thread only.
class PushAlerts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The device's push alerts are process-wide.")
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    // The note under the switch ("" for none).
    Q_PROPERTY(QString note READ noteText NOTIFY noteChanged)

public:
    static constexpr const char* enabledKey = "pushAlertsEnabled";

    explicit PushAlerts(QObject* parent = nullptr);

    static PushAlerts& shared();
    static QString notificationsOffNote();

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const std::optional<QString>& note() const { return m_note; }
    QString noteText() const { return m_note.value_or(QString()); }

    void refresh();
    int refreshCount() const { return m_refreshCount; }

Q_SIGNALS:
    void enabledChanged();
    void noteChanged();

private:
    void setNote(const std::optional<QString>& note);
    static bool desktopShowsNotifications();

    bool m_enabled = false;
    std::optional<QString> m_note;
    int m_refreshCount = 0;
};
