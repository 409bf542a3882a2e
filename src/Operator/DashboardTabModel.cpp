#include "Operator/DashboardTabModel.h"

#include "Operator/EventDashboardViewModel.h"
#include "Service/EventStore.h"

#include <QCoro/QCoroTask>

DashboardTabModel::DashboardTabModel(EventStore* store, QObject* parent) : QObject(parent), m_ownStore(store) {}

EventDashboardViewModel* DashboardTabModel::dashboard() const { return m_dashboard; }

void DashboardTabModel::setDashboard(EventDashboardViewModel* dashboard) {
    if (m_dashboard) disconnect(m_dashboard, nullptr, this, nullptr);
    m_dashboard = dashboard;
    if (dashboard) {
        connect(dashboard, &EventDashboardViewModel::eventChanged, this,
                [this] { if (m_dashboard) setEvent(m_dashboard->event()); });
        takeEvent(dashboard->event());
        return;
    }
    Q_EMIT eventChanged();
}

void DashboardTabModel::setEvent(const BoothEvent& event) { takeEvent(event); }

void DashboardTabModel::takeEvent(const BoothEvent& event) {
    const bool another = event.id != m_event.id || event.serverID != m_event.serverID;
    m_event = event;
    Q_EMIT eventChanged();
    if (another && m_shownOnce) load();
}

void DashboardTabModel::shown() {
    if (!m_shownOnce) {
        m_shownOnce = true;
        firstShown();
    }
    load();
}

EventStore* DashboardTabModel::store() const {
    if (m_ownStore) return m_ownStore;
    return m_dashboard ? m_dashboard->eventStore() : nullptr;
}
