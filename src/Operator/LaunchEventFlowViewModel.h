#pragma once

#include "Model/BoothEvent.h"
#include "Model/DeviceRole.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class EventStore;
class LaunchChecklistListModel;
class NetworkStatus;
Q_MOC_INCLUDE("Operator/LaunchChecklistListModel.h")
Q_MOC_INCLUDE("Service/EventStore.h")

// The launch flow of one event: the device role picker, a short checklist
// and "Start Event", which covers the window with the system check.
//
// The flow shows the event as it was when the flow was built: setting the
// store and the id takes a copy of the stored record (a new record's values
// when there is none). The role is offered and kept while the flow is open,
// and nothing reads it. Checklist rows: "Event can start" "Yes";
// "Internet connection" "OK" in green while NetworkStatus says the service
// is reachable, "Offline" in red when not; the counts of capture types and
// sharing methods, red at 0; "Battery level" "Plugged in". The checklist
// blocks nothing.
//
// The system check's start calls `startRequested` (the opener hides the
// flow and launches); its back button hides the check and keeps the role;
// "Cancel" asks the opener to close the flow. GUI thread.
class LaunchEventFlowViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY eventChanged)
    Q_PROPERTY(QString eventID READ eventIDText WRITE setEventIDText NOTIFY eventChanged)
    Q_PROPERTY(QString eventName READ eventName NOTIFY eventChanged)
    Q_PROPERTY(QString boothType READ boothType NOTIFY eventChanged)
    Q_PROPERTY(int role READ roleIndex WRITE setRoleIndex NOTIFY roleChanged)
    Q_PROPERTY(QStringList roleTitles READ roleTitles CONSTANT)
    Q_PROPERTY(LaunchChecklistListModel* checklist READ checklist CONSTANT)
    Q_PROPERTY(bool isShowingSystemCheck READ isShowingSystemCheck NOTIFY isShowingSystemCheckChanged)
public:
    explicit LaunchEventFlowViewModel(QObject* parent = nullptr);
    // `network` null: NetworkStatus::shared().
    LaunchEventFlowViewModel(const BoothEvent& event, NetworkStatus* network, QObject* parent = nullptr);

    EventStore* store() const { return m_store; }
    void setStore(EventStore* store);
    QString eventIDText() const;
    void setEventIDText(const QString& text);

    const BoothEvent& event() const { return m_event; }
    void setEvent(const BoothEvent& event);
    QString eventName() const { return m_event.name; }
    QString boothType() const { return m_event.boothType; }

    DeviceRole role() const { return m_role; }
    int roleIndex() const;
    void setRoleIndex(int index);
    static QStringList roleTitles();

    LaunchChecklistListModel* checklist() const { return m_checklist; }
    struct ChecklistRow {
        QString title;
        QString value;
        bool ok;
    };
    static QList<ChecklistRow> checklist(const BoothEvent& event, bool online);

    bool isShowingSystemCheck() const { return m_isShowingSystemCheck; }
    Q_INVOKABLE void startEvent() { setIsShowingSystemCheck(true); }
    Q_INVOKABLE void systemCheckClose() { setIsShowingSystemCheck(false); }
    Q_INVOKABLE void systemCheckNext() { Q_EMIT startRequested(); }
    Q_INVOKABLE void cancel() { Q_EMIT dismissRequested(); }

Q_SIGNALS:
    void eventChanged();
    void roleChanged();
    void isShowingSystemCheckChanged();
    void startRequested();
    void dismissRequested();

private:
    void takeStoredRecord();
    void refreshChecklist();
    void setIsShowingSystemCheck(bool shown);

    QPointer<EventStore> m_store;
    QUuid m_eventID;
    BoothEvent m_event;
    NetworkStatus* m_network;
    DeviceRole m_role = DeviceRole::captureAndShare;
    bool m_isShowingSystemCheck = false;
    LaunchChecklistListModel* m_checklist;
};
