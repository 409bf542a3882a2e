#pragma once

#include "Model/BoothEvent.h"
#include "Model/EventMutationWarning.h"
#include "Operator/EventSheetForm.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EventStore;
namespace QCoro {
template <typename T> class Task;
}

// The edit-event-information sheet: the shared form filled from a stored
// event, plus its duration in whole hours, saved in one PATCH of the event
// (then the store syncs). The duration starts from the event's own when the
// service gave one, else 3 hours; a duration the menu does not offer is
// shown and kept. A date cleared in the form is sent as null (the service
// keeps a date left out). A warning in the answer keeps the sheet open with
// its banner and "Got it"; a refusal of a past event gets its own sentence.
// The save is not stopped when the sheet goes. GUI thread only.
//
// From QML: `store`, then `eventId` (the stored event's local id). From C++:
// open(store, event).
class EditEventInfoSheetModel : public EventSheetForm {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY openedChanged)
    Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY openedChanged)
    Q_PROPERTY(int durationHours READ durationHoursValue WRITE setDurationHours NOTIFY formChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY formChanged)
    // [{value, text}] in menu order.
    Q_PROPERTY(QVariantList durationChoices READ durationChoiceList CONSTANT)
    Q_PROPERTY(bool hasWarning READ hasWarning NOTIFY warningChanged)
    Q_PROPERTY(QString warningMessage READ warningMessage NOTIFY warningChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY primaryChanged)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY primaryChanged)

public:
    explicit EditEventInfoSheetModel(QObject* parent = nullptr);
    ~EditEventInfoSheetModel() override;

    // The menu's durations, in hours.
    static const QList<int>& durationChoices();
    // "3hrs".
    static QString durationLabel(qint64 hours);
    static QString eventPastText();

    void open(EventStore* store, const BoothEvent& event);
    EventStore* store() const;
    void setStore(EventStore* store);
    const QString& eventId() const { return m_eventId; }
    void setEventId(const QString& id);
    const BoothEvent& event() const { return m_event; }

    qint64 durationHours() const { return m_durationHours; }
    int durationHoursValue() const { return int(m_durationHours); }
    void setDurationHours(int hours);
    QString durationText() const { return durationLabel(m_durationHours); }
    static QVariantList durationChoiceList();
    const std::optional<EventMutationWarning>& warning() const { return m_warning; }
    bool hasWarning() const { return m_warning.has_value(); }
    QString warningMessage() const { return m_warning ? m_warning->message : QString(); }
    QString primaryTitle() const;
    bool primaryEnabled() const;

    // "Got it" closes; otherwise the save.
    Q_INVOKABLE void primaryAction();
    QCoro::Task<void> save();

Q_SIGNALS:
    void openedChanged();
    void warningChanged();
    void primaryChanged();
    void close();

private:
    void openFromStore();

    QPointer<EventStore> m_store;
    QString m_eventId;
    bool m_opened = false;
    BoothEvent m_event;
    qint64 m_durationHours = 3;
    std::optional<EventMutationWarning> m_warning;
};
