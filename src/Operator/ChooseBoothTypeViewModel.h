#pragma once

#include "Model/BoothEvent.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EventStore;
namespace QCoro {
template <typename T> class Task;
}

// The booth-type choice of an event the service made from a booking: the
// event's name and day, the picker (always starting at "iPad") and the save,
// which sends the choice and syncs. The screen never dismisses itself: the
// events list shows the dashboard once the synced event no longer asks for a
// booth type. A failed save shows its text and keeps the choice; leaving
// the screen does not stop a running save. GUI thread only.
//
// From QML: `store`, then `eventId` (the event's local id); the shown event
// follows the store, and stays as last seen when the store drops it.
class ChooseBoothTypeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY eventChanged)
    Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY eventChanged)
    Q_PROPERTY(QString eventName READ eventName NOTIFY eventChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY eventChanged)
    Q_PROPERTY(QString boothType READ boothType WRITE setBoothType NOTIFY boothTypeChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY savingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY savingChanged)

public:
    explicit ChooseBoothTypeViewModel(QObject* parent = nullptr);
    ~ChooseBoothTypeViewModel() override;

    // "Sat 14 Jun 2025" in the current locale and zone; "" for no date.
    static QString dateText(const std::optional<QDateTime>& date);

    EventStore* store() const;
    void setStore(EventStore* store);
    const QString& eventId() const { return m_eventId; }
    void setEventId(const QString& id);
    const std::optional<BoothEvent>& event() const { return m_event; }
    QString eventName() const { return m_event ? m_event->name : QString(); }
    QString dateText() const { return dateText(m_event ? m_event->eventDate : std::nullopt); }
    const QString& boothType() const { return m_boothType; }
    void setBoothType(const QString& type);
    bool isSaving() const { return m_isSaving; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }

    Q_INVOKABLE void save();
    QCoro::Task<void> saveNow();

Q_SIGNALS:
    void eventChanged();
    void boothTypeChanged();
    void savingChanged();

private:
    void readEvent();

    QPointer<EventStore> m_store;
    QString m_eventId;
    std::optional<BoothEvent> m_event;
    QString m_boothType = QStringLiteral("iPad");
    bool m_isSaving = false;
    std::optional<QString> m_error;
};
