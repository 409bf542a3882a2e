#pragma once

#include "Model/BoothEvent.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("Operator/EventDashboardViewModel.h")

class EventDashboardViewModel;
class EventStore;
namespace QCoro {
template <typename T> class Task;
}

// What a tab of the event dashboard shares with its siblings: it follows the
// dashboard's event (each change of it comes here through setEvent) and
// reaches the service through the store it was given, else the dashboard's.
// `eventChanged` tells of a new dashboard or a new event.
//
// A tab loads when it comes on screen (shown()) and, from then on, whenever
// it is handed another event (another id or service id): the dashboard may
// learn its event only after its first tab is shown. GUI thread only.
class DashboardTabModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(EventDashboardViewModel* dashboard READ dashboard WRITE setDashboard NOTIFY eventChanged)

public:
    EventDashboardViewModel* dashboard() const;
    // Takes the dashboard's event now and on each of its changes.
    void setDashboard(EventDashboardViewModel* dashboard);
    void setEvent(const BoothEvent& event);
    const BoothEvent& event() const { return m_event; }

    // The tab came on screen: the first time calls firstShown(); each time loads.
    Q_INVOKABLE void shown();
    virtual QCoro::Task<void> load() = 0;

Q_SIGNALS:
    void eventChanged();

protected:
    // A null store: the dashboard's.
    explicit DashboardTabModel(EventStore* store, QObject* parent = nullptr);
    EventStore* store() const;
    virtual void firstShown() {}

private:
    void takeEvent(const BoothEvent& event);

    BoothEvent m_event;
    bool m_shownOnce = false;
    QPointer<EventStore> m_ownStore;
    QPointer<EventDashboardViewModel> m_dashboard;
};
