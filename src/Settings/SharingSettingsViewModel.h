#pragma once

#include "Model/BoothEvent.h"

#include "Settings/SharingOptionListModel.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class EventStore;
Q_MOC_INCLUDE("Service/EventStore.h")

// The device's own sharing options of one stored event: five rows, one per
// SharingOption in its declared order (Email, SMS, QR Code, AirDrop, Print),
// each on while the event's `sharingOptions` holds it. A tap writes a copy
// of the record with the option added or removed through
// EventStore::update(), which saves the list; nothing goes to the service.
//
// An event linked to the service (it has a `serverID`) shows the dashboard
// banner and its rows are disabled: taps change nothing. An id the store
// does not hold shows a new record's defaults and taps change nothing.
// Rows are read from the store each time, so a change made elsewhere shows
// at once. GUI thread only.
class SharingSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString eventID READ eventIDText WRITE setEventIDText NOTIFY eventIDChanged)
    Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY eventChanged)
    Q_PROPERTY(bool rowsEnabled READ rowsEnabled NOTIFY eventChanged)
    Q_PROPERTY(SharingOptionListModel* rows READ rows CONSTANT)

public:
    explicit SharingSettingsViewModel(QObject* parent = nullptr);

    EventStore* store() const;
    void setStore(EventStore* store);
    QString eventIDText() const;
    void setEventIDText(const QString& text);
    void setEventID(const QUuid& id);

    // The stored record, or a new record's defaults.
    BoothEvent event() const;
    bool showsBanner() const { return event().serverID.has_value(); }
    bool rowsEnabled() const { return !showsBanner(); }
    bool isOn(SharingOption option) const { return event().sharingOptions.contains(option); }

    // The row's option switched to `on`.
    Q_INVOKABLE void setOption(int row, bool on);
    void setOption(SharingOption option, bool on);

    // The rows, in SharingOption order.
    SharingOptionListModel* rows() const { return m_rows; }

Q_SIGNALS:
    void storeChanged();
    void eventIDChanged();
    void eventChanged();

private:
    void storeDidChange();

    QPointer<EventStore> m_store;
    QMetaObject::Connection m_storeConnection;
    QUuid m_eventID;
    SharingOptionListModel* m_rows;
    bool m_shownBanner = false;
};
