#include "Operator/LaunchEventFlowViewModel.h"

#include "Core/UuidText.h"
#include "Operator/LaunchChecklistListModel.h"
#include "Service/EventStore.h"
#include "Service/NetworkStatus.h"

LaunchEventFlowViewModel::LaunchEventFlowViewModel(QObject* parent)
    : LaunchEventFlowViewModel(BoothEvent::make(QString()), nullptr, parent) {}

LaunchEventFlowViewModel::LaunchEventFlowViewModel(const BoothEvent& event, NetworkStatus* network, QObject* parent)
    : QObject(parent), m_event(event), m_network(network ? network : &NetworkStatus::shared()),
      m_checklist(new LaunchChecklistListModel(this)) {
    connect(m_network, &NetworkStatus::isOnlineChanged, this, &LaunchEventFlowViewModel::refreshChecklist);
    refreshChecklist();
}

void LaunchEventFlowViewModel::setStore(EventStore* store) {
    if (m_store == store) return;
    m_store = store;
    takeStoredRecord();
}

QString LaunchEventFlowViewModel::eventIDText() const {
    const QUuid id = m_eventID.isNull() ? m_event.id : m_eventID;
    return id.isNull() ? QString() : uuidText(id);
}

void LaunchEventFlowViewModel::setEventIDText(const QString& text) {
    const QUuid id = QUuid::fromString(text);
    if (m_eventID == id) return;
    m_eventID = id;
    takeStoredRecord();
}

void LaunchEventFlowViewModel::takeStoredRecord() {
    if (!m_store || m_eventID.isNull()) return;
    if (std::optional<BoothEvent> stored = m_store->event(m_eventID)) setEvent(*stored);
}

void LaunchEventFlowViewModel::setEvent(const BoothEvent& event) {
    m_event = event;
    Q_EMIT eventChanged();
    refreshChecklist();
}

int LaunchEventFlowViewModel::roleIndex() const { return int(allCases<DeviceRole>().indexOf(m_role)); }

void LaunchEventFlowViewModel::setRoleIndex(int index) {
    const QList<DeviceRole> roles = allCases<DeviceRole>();
    if (index < 0 || index >= roles.size() || roles.at(index) == m_role) return;
    m_role = roles.at(index);
    Q_EMIT roleChanged();
}

QStringList LaunchEventFlowViewModel::roleTitles() {
    QStringList titles;
    for (DeviceRole role : allCases<DeviceRole>()) titles.append(rawValue(role));
    return titles;
}

QList<LaunchEventFlowViewModel::ChecklistRow> LaunchEventFlowViewModel::checklist(const BoothEvent& event,
                                                                                  bool online) {
    const qsizetype captureTypes = event.captureModes.size();
    const qsizetype sharingMethods = event.sharingOptions.size();
    return {
        {QStringLiteral("Event can start"), QStringLiteral("Yes"), true},
        {QStringLiteral("Internet connection"), online ? QStringLiteral("OK") : QStringLiteral("Offline"), online},
        {QStringLiteral("Capture types"), QString::number(captureTypes), captureTypes != 0},
        {QStringLiteral("Sharing methods"), QString::number(sharingMethods), sharingMethods != 0},
        {QStringLiteral("Battery level"), QStringLiteral("Plugged in"), true},
    };
}

void LaunchEventFlowViewModel::refreshChecklist() {
    QList<LaunchChecklistListModel::Row> rows;
    for (const ChecklistRow& row : checklist(m_event, m_network->isOnline()))
        rows.append({row.title, row.value, row.ok});
    m_checklist->setRows(rows);
}

void LaunchEventFlowViewModel::setIsShowingSystemCheck(bool shown) {
    if (m_isShowingSystemCheck == shown) return;
    m_isShowingSystemCheck = shown;
    Q_EMIT isShowingSystemCheckChanged();
}
