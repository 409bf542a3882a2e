#pragma once

#include "Core/AnyEncodable.h"
#include "Core/Published.h"
#include "Model/BoothEvent.h"
#include "Model/RemoteAttractScreen.h"
#include "Model/RemoteEvent.h"
#include "Model/RemoteTemplate.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTabKind.h"
#include "Settings/SettingsTabTiming.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class APIError;
class EventStore;

// What one settings tab does with its body: it loads the event document
// when it is shown and fills the body from it, saves the whole body a pause
// after the last edit (and from the save row), and hands its saving and
// saved flags and its save action to SettingsSaveCenter while it is shown.
// One class for every tab; SettingsTabRules holds how they differ.
//
// The settings editor owns one controller per tab and the bodies
// (SettingsBodyForm) they edit, so a pending autosave outlives the tab's
// view and the save centre's action stays valid. The tab's view calls
// show() when it comes on screen and leave() when it goes.
//
// Lifecycle and flags:
// - show(): loading, and no error (each showing starts afresh); the document
//   is fetched (after a save still on its way, so the load sees it), the body
//   replaced, the tab's extra load steps done; then the tab registers with
//   the save centre. A failed load shows the tab's load sentence and leaves
//   the body as it is.
// - An edit of the body while shown and not loading arms the autosave (the
//   pause); a newer edit re-arms it and cancels the autosave before it: a
//   save still pausing never starts, one in its "Saved" interval clears
//   saved then saving at once, and one whose request is on its way sets
//   nothing more (no error, no flags) when the service answers.
// - A save: saving and no error; the PATCH through the event store; on
//   success saved for the tab's interval, then saved and saving clear; on
//   failure the tab's failure text and saving clears.
// - leave(): an armed autosave is sent at once (the tab's next load would
//   otherwise replace the edit); so is one armed when the controller goes.
//
// The service receives one request of a tab at a time: a save asked for
// while another request of the tab is on its way waits for it, then sends
// the body as it stands.
//
// The sharing, live gallery and modes tabs send a key that the loaded event
// held, or that a save of this visit sent, and the body has cleared since as
// null, so the service drops it.
//
// After a failed load the body holds what the editor had, not the event's
// settings: its saves send only the keys that changed since the failure (the
// service merges them), never the whole body over the event. A later
// successful load brings back whole-body saves. While the body holds no
// loaded values (SettingsBodyForm::holdsLoadedValues), a failed load also
// hides the form (showsForm), so that no default reads as the event's value.
//
// Tab-specific steps: the interface tab keeps the whole document and its
// attract screen, fills its date and time fields from the document's event
// date, and writes them into the body's `eventDate` before a save; the modes
// tab takes the document's templates and AI prompts for display and writes
// its debug lines; the printing tab keeps the document's templates; the
// branding tab of a "Virtual" event also fills and, after the branding body,
// saves the effects body.
//
// Main thread only.
class SettingsTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings editor makes the tab controllers.")
    Q_PROPERTY(SettingsTabKinds::SettingsTabKind kind READ kind CONSTANT)
    Q_PROPERTY(SettingsBodyForm* form READ form CONSTANT)
    Q_PROPERTY(SettingsBodyForm* effectsForm READ effectsForm CONSTANT)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    // False after a failed load while the body holds no event document's
    // values yet; the view then shows the load sentence without the form.
    Q_PROPERTY(bool showsForm READ showsForm NOTIFY showsFormChanged)
    VQ_PUBLISHED_CUSTOM(bool, loading, setLoading, true)
    VQ_PUBLISHED_CUSTOM(bool, saving, setSaving, false)
    VQ_PUBLISHED_CUSTOM(bool, saved, setSaved, false)
    VQ_PUBLISHED(std::optional<QString>, error, setError)
    // Interface: the date and time fields (invalid when empty).
    VQ_PUBLISHED(QDateTime, eventDay, setEventDay)
    VQ_PUBLISHED(QDateTime, eventTime, setEventTime)
    // Modes: the AI capture section is open.
    VQ_PUBLISHED(bool, aiCaptureExpanded, setAiCaptureExpanded, false)

public:
    // `form` is the tab's body; `effectsForm` the effects body the branding
    // tab edits beside its own (nullptr for the other tabs). Neither is
    // owned. `store` must outlive the controller's requests.
    SettingsTabController(SettingsTabKind kind, EventStore* store, BoothEvent event, SettingsBodyForm* form,
                          SettingsBodyForm* effectsForm = nullptr, SettingsTabTiming timing = {},
                          QObject* parent = nullptr);
    ~SettingsTabController() override;

    SettingsTabKind kind() const { return m_kind; }
    const BoothEvent& event() const { return m_event; }
    SettingsBodyForm* form() const { return m_form; }
    SettingsBodyForm* effectsForm() const { return m_effectsForm; }
    bool isShown() const { return m_shown; }
    bool hasError() const { return m_error.has_value(); }
    QString errorText() const { return m_error.value_or(QString()); }
    bool showsForm() const { return !m_baseline || !m_form || m_form->holdsLoadedValues(); }

    // The tab came on screen (starts its load) / went.
    Q_INVOKABLE void show();
    Q_INVOKABLE void leave();
    // The save row's action: a save now, beside any autosave.
    Q_INVOKABLE void save();
    // The same save, awaited until its request has come back (or it had
    // nothing to send).
    QCoro::Task<void> saveAndWait();
    // Brings the service up to the body as it stands, awaited: an edit
    // waiting for its autosave is sent now instead (its autosave no longer
    // comes), else a request on its way is waited for; nothing is sent twice.
    QCoro::Task<void> sendPendingEdit();
    // The body's edits of one field, for rows that hold the controller.
    Q_INVOKABLE QVariant field(const QString& name) const { return m_form->field(name); }
    Q_INVOKABLE bool setField(const QString& name, const QVariant& value) { return m_form->setField(name, value); }

    // Loads the document into the body (what show() starts).
    QCoro::Task<void> load();
    // True while an edit waits for its autosave.
    bool autosaveArmed() const { return m_pauseTimer.isActive(); }
    // True once a load of this tab has filled the body.
    bool hasLoaded() const { return m_loadedOnce; }
    // After a failed load: saves send only the keys changed since.
    bool sendsChangesOnly() const { return m_baseline.has_value(); }

    // The interface tab's copy of the whole document and its attract screen.
    const std::optional<RemoteEvent>& remote() const { return m_remote; }
    const std::optional<RemoteAttractScreen>& selectedAttractScreen() const { return m_selectedAttractScreen; }
    void setSelectedAttractScreen(const std::optional<RemoteAttractScreen>& screen) { m_selectedAttractScreen = screen; }
    // The interface document loaded early by the editor: fills the body, the
    // document copy and the attract screen only while the tab has neither
    // loaded nor been edited (else its edits would vanish). Gives whether it
    // filled them.
    bool applyEarlyLoad(const RemoteEvent& remote);
    // The interface tab's day with its time of day (midnight without one), in
    // UTC; none without a day or when that local time does not exist.
    std::optional<QDateTime> composedEventDate() const;
    // The store the tab loads and saves through (its uploads go there too).
    EventStore* store() const;
    // The printing tab's templates of the event.
    const QList<RemoteTemplate>& assignedTemplates() const { return m_assignedTemplates; }

    // The body a save sends now (the whole body, or after a failed load the
    // changed keys), for `form` or the effects body.
    QJsonObject bodyToSend(const SettingsBodyForm* form) const;
    // The same body as it goes: a whole body as the text its record writes
    // (the bytes of bodyToSend's object), else bodyToSend's object.
    AnyEncodable encodedBodyToSend(const SettingsBodyForm* form) const;

Q_SIGNALS:
    void shownChanged();
    // A load has ended (filled or failed).
    void loadEnded();
    void showsFormChanged();
    // A request of this tab has come back.
    void requestEnded();

private:
    enum class Origin { autosave, manual };
    void bodyChanged();
    void scheduleAutosave();
    void cancelAutosave();
    void startSave(Origin origin);
    QCoro::Task<void> runSave(Origin origin, quint64 ticket);
    // Sends one body; the failure, if any.
    QCoro::Task<std::optional<APIError>> send(AnyEncodable body);
    void writeInterfaceEventDate();
    QString saveFailureText(const APIError& error) const;
    void logSave(const QString& text) const;
    void registerWithCentre();
    bool brandingSavesEffects() const;

    SettingsTabKind m_kind;
    QPointer<EventStore> m_store;
    BoothEvent m_event;
    QPointer<SettingsBodyForm> m_form;
    QPointer<SettingsBodyForm> m_effectsForm;
    SettingsTabTiming m_timing;
    const SettingsTabRules& m_rules;

    bool m_shown = false;
    bool m_registered = false;
    bool m_loadedOnce = false;
    bool m_writingEventDate = false;
    quint64 m_loadTicket = 0;
    // Bumped by every edit: an autosave whose ticket is old was cancelled.
    quint64 m_autosaveTicket = 0;
    // The autosave of the current ticket is saving or showing "Saved".
    bool m_autosaveActive = false;
    bool m_requestInFlight = false;
    QTimer m_pauseTimer;
    QTimer m_savedTimer;
    // The bodies as they stood at a failed load (form, effects body).
    std::optional<std::pair<QJsonObject, QJsonObject>> m_baseline;
    // The body as the last successful load filled it (the keys the event
    // held then).
    QJsonObject m_loadedBody;

    std::optional<RemoteEvent> m_remote;
    std::optional<RemoteAttractScreen> m_selectedAttractScreen;
    QList<RemoteTemplate> m_assignedTemplates;
};
