#pragma once

#include "Settings/SettingsTabTiming.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace QCoro {
template <typename T> class Task;
}
class EventStore;
class SettingsBodyForm;
class SettingsTabController;

// The sharing station's printing screen (StationPrintingHost): it finds the
// station's event and then hosts the printing tab on it, with its own event
// store, print rules body and selected section ("Printing Setup" at first).
//
// appear() starts the one load: without a station code in the keychain it
// shows "Open Printing from a station that was set up with a code.";
// otherwise it asks the service for the station's event (station/event, the
// code as the token) and, when that fails, shows "Couldn't load the event.
// Check the internet connection.". Until the event is there the screen shows
// the error or a spinner. With the event, `controller` is the printing
// tab's controller, whose loads and saves go to the station's routes.
//
// Main thread only; a load still on its way when the model goes is dropped.
class StationPrintingHostModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SettingsTabController* controller READ controller NOTIFY stateChanged)
    Q_PROPERTY(bool hasEvent READ hasEvent NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY stateChanged)
    Q_PROPERTY(QString sub READ sub WRITE setSub NOTIFY subChanged)

public:
    explicit StationPrintingHostModel(QObject* parent = nullptr);
    // `store` null: a new event store of its own. `store` must outlive the model.
    StationPrintingHostModel(EventStore* store, SettingsTabTiming timing, QObject* parent = nullptr);
    ~StationPrintingHostModel() override;

    Q_INVOKABLE void appear();
    QCoro::Task<void> load();

    SettingsTabController* controller() const { return m_controller.get(); }
    bool hasEvent() const { return m_controller != nullptr; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool showsSpinner() const { return !hasEvent() && !m_error; }
    QString sub() const { return m_sub; }
    void setSub(const QString& sub);

    static QString noCodeText();
    static QString loadFailedText();

Q_SIGNALS:
    void stateChanged();
    void subChanged();

private:
    std::unique_ptr<EventStore> m_ownStore;
    EventStore* m_store;
    SettingsTabTiming m_timing;
    std::unique_ptr<SettingsBodyForm> m_form;
    std::unique_ptr<SettingsTabController> m_controller;
    std::optional<QString> m_error;
    QString m_sub;
    bool m_started = false;
};
