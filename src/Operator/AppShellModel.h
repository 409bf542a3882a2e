#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "Operator/ShellHost.h"

struct BoothEvent;
namespace QCoro {
template <typename T> class Task;
}

// The operator's shell as far as it stands now: the events list and the
// dashboard's launch of an event.
class AppShellModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The application object; it must implement ShellHost.
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)
public:
    explicit AppShellModel(QObject* parent = nullptr) : QObject(parent) {}

    QObject* app() const { return m_app; }
    void setApp(QObject* app);

    // The shell is on screen: the event store syncs every few seconds from now
    // on, and once the first of those syncs is over the upload queue sends
    // what waits.
    Q_INVOKABLE void shown();

    // Starts the event's live session on the service (for an event with a
    // service id), records it as the live event whether that worked or not,
    // then hands the event to the application's launch. The task ends once
    // the event has been handed over; it runs on when dropped.
    Q_INVOKABLE void launch(int index);
    QCoro::Task<void> startLiveSessionThenLaunch(const BoothEvent& event);

signals:
    void appChanged();

private:
    ShellHost* host() const { return m_app ? dynamic_cast<ShellHost*>(m_app.data()) : nullptr; }

    QPointer<QObject> m_app;
};
