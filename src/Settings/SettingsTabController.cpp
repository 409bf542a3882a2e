/*
 * Carries one tab's settings between its form and the event store. An edit arms the pause timer,
 * which leads through startSave to runSave; that encodes the form and hands it to send. Loads and
 * saves both wait while m_requestInFlight is set and look again at requestEnded, but only a save
 * sets it. Two counters tell a resumed coroutine that a newer load or edit has overtaken it, and
 * m_baseline decides between whole bodies and changed keys. The controller can be deleted during
 * an await, so members are read afterwards only once the QPointer to it has been tested.
 */
#include "SettingsTabController.h"

#include "Core/DebugLog.h"
#include "Core/Json.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"
#include "UI/SettingsSaveCenter.h"

#include <QCoroSignal>
#include <QTimeZone>

namespace {

const QString eventPastErrorCode = QStringLiteral("EVENT_PAST");

// The keys of `body` whose values differ from `baseline`. A key the body
// no longer holds is sent as null when `clears`, else not at all.
QJsonObject keysChangedSince(const QJsonObject& body, const QJsonObject& baseline, bool clears) {
    // With baseline {a:1, b:2} and body {a:1, c:3} this gives {c:3}, plus b:null when `clears`.
    // Only top-level keys are compared, so a nested object with one difference goes whole.
    QJsonObject changed;
    for (auto it = body.begin(); it != body.end(); ++it)
        if (baseline.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
    if (clears)
        for (auto it = baseline.begin(); it != baseline.end(); ++it)
            if (!body.contains(it.key())) changed.insert(it.key(), QJsonValue::Null);
    return changed;
}

// A save the controller can no longer follow (it is going away): the body
// goes to the store on its own.
QCoro::Task<void> sendSettingsDetached(QPointer<EventStore> store, QString serverID, AnyEncodable body) {
    // The parameters are taken by value because they must live in the coroutine's frame: the
    // controller that started it is gone by the time the request ends. For the same reason a
    // failure can only be logged.
    if (!store) co_return;
    try {
        co_await store->updateEventSettings(serverID, body);
    } catch (const std::exception& error) {
        DebugLog::log(QStringLiteral("Settings save on leaving failed: ") + QString::fromUtf8(error.what()));
    }
}

}  // namespace

SettingsTabController::SettingsTabController(SettingsTabKind kind, EventStore* store, BoothEvent event,
                                             SettingsBodyForm* form, SettingsBodyForm* effectsForm,
                                             SettingsTabTiming timing, QObject* parent)
    : QObject(parent),
      m_kind(kind),
      m_store(store),
      m_event(std::move(event)),
      m_form(form),
      m_effectsForm(effectsForm),
      m_timing(timing),
      m_rules(SettingsTabRules::of(kind)) {
    Q_ASSERT(form);
    m_pauseTimer.setSingleShot(true);
    m_pauseTimer.setInterval(SettingsTabRules::pause(kind, timing));
    connect(&m_pauseTimer, &QTimer::timeout, this, [this] { startSave(Origin::autosave); });
    m_savedTimer.setSingleShot(true);
    m_savedTimer.setInterval(SettingsTabRules::savedShown(kind, timing));
    // Ends the "Saved" interval of an autosave; a manual save uses a single shot of its own in
    // runSave.
    connect(&m_savedTimer, &QTimer::timeout, this, [this] {
        m_autosaveActive = false;
        setSaved(false);
        setSaving(false);
    });
    connect(m_form, &SettingsBodyForm::changed, this, &SettingsTabController::bodyChanged);
    // showsForm() depends on whether the form holds loaded values, which a write can change, so
    // its property is announced again.
    connect(m_form, &SettingsBodyForm::written, this, &SettingsTabController::showsFormChanged);
    // Edits of the effects body share the branding tab's pause timer, so a run of edits across
    // both forms ends in one save.
    if (m_effectsForm && m_kind == SettingsTabKind::branding)
        connect(m_effectsForm, &SettingsBodyForm::changed, this, &SettingsTabController::bodyChanged);
}

SettingsTabController::~SettingsTabController() {
    if (!m_pauseTimer.isActive() || !m_event.serverID || !m_form) return;
    // The editor closes with an edit waiting: it still reaches the service.
    writeInterfaceEventDate();
    // The body is encoded here, while the form and the baseline can still be read; the coroutine
    // works on its own copy.
    sendSettingsDetached(m_store, *m_event.serverID, encodedBodyToSend(m_form));
    if (brandingSavesEffects() && m_effectsForm)
        sendSettingsDetached(m_store, *m_event.serverID, encodedBodyToSend(m_effectsForm));
}

void SettingsTabController::setLoading(const bool& value) {
    // Signals even when the value stays the same, unlike setSaving and setSaved.
    m_loading = value;
    Q_EMIT loadingChanged();
}

void SettingsTabController::setSaving(const bool& value) {
    if (m_saving == value) return;
    m_saving = value;
    Q_EMIT savingChanged();
    // The save centre hears of a change only while this tab is registered; registerWithCentre
    // hands over the flags as they stand, so earlier changes are not lost.
    if (m_registered) SettingsSaveCenter::shared().setSaving(value);
}

void SettingsTabController::setSaved(const bool& value) {
    if (m_saved == value) return;
    m_saved = value;
    Q_EMIT savedChanged();
    if (m_registered) SettingsSaveCenter::shared().setSaved(value);
}

void SettingsTabController::show() {
    if (!m_shown) {
        m_shown = true;
        Q_EMIT shownChanged();
        // The sharing-station tab's form is its own: every showing starts
        // from the defaults, unless an edit still waits to be sent.
        if (m_kind == SettingsTabKind::sharingStation && !m_requestInFlight && !m_pauseTimer.isActive()) {
            // The baseline goes together with the values it was taken from. Kept, it would make
            // the restored defaults count as edits; now a failed load records the defaults as its
            // new baseline.
            m_form->resetToDefaults();
            m_baseline.reset();
        }
    }
    load();
}

void SettingsTabController::leave() {
    if (!m_shown) return;
    m_shown = false;
    // Cleared before the waiting edit is sent below, so that this save's flags do not reach the
    // save centre after the tab has gone.
    m_registered = false;
    Q_EMIT shownChanged();
    if (m_pauseTimer.isActive()) {
        m_pauseTimer.stop();
        startSave(Origin::autosave);
    }
}

void SettingsTabController::save() { startSave(Origin::manual); }

EventStore* SettingsTabController::store() const { return m_store.data(); }

// The ticket has no effect on a manual save: runSave compares it only for autosaves.
QCoro::Task<void> SettingsTabController::saveAndWait() { co_await runSave(Origin::manual, m_autosaveTicket); }

QCoro::Task<void> SettingsTabController::sendPendingEdit() {
    QPointer<SettingsTabController> self(this);
    if (m_pauseTimer.isActive()) {
        // The edit goes out as a manual save, so a further edit during the request cannot cancel
        // what the caller is waiting for.
        m_pauseTimer.stop();
        co_await runSave(Origin::manual, m_autosaveTicket);
        co_return;
    }
    // A loop, not a single wait: another save woken by the same signal may already have set the
    // flag again.
    while (m_requestInFlight) {
        co_await qCoro(this, &SettingsTabController::requestEnded);
        if (!self) co_return;
    }
}

bool SettingsTabController::brandingSavesEffects() const {
    return m_kind == SettingsTabKind::branding && m_effectsForm && m_event.boothType == QLatin1String("Virtual");
}

void SettingsTabController::registerWithCentre() {
    // A load can end after leave(); the hidden tab must not take over the save centre then.
    if (!m_shown) return;
    m_registered = true;
    QPointer<SettingsTabController> self(this);
    SettingsSaveCenter::shared().registerTab(m_saving, m_saved, [self] {
        if (self) self->save();
    });
}

QCoro::Task<void> SettingsTabController::load() {
    QPointer<SettingsTabController> self(this);
    // If load 1 is still fetching when load 2 starts, the counter is 2 by the time document 1
    // arrives, and load 1 stops without touching the form or the loading flag. Load 2 clears that
    // flag.
    const quint64 ticket = ++m_loadTicket;
    setLoading(true);
    // Each showing starts afresh: an earlier showing's sentence goes.
    setError(std::nullopt);
    if (!m_event.serverID || !m_store) {
        setLoading(false);
        registerWithCentre();
        Q_EMIT loadEnded();
        co_return;
    }
    // A save on its way first: the document then holds it.
    while (m_requestInFlight) {
        co_await qCoro(this, &SettingsTabController::requestEnded);
        if (!self) co_return;
    }
    std::optional<RemoteEvent> document;
    QString failure;
    try {
        document = co_await m_store->fetchEventDetail(*m_event.serverID);
    } catch (const APIError& error) {
        failure = error.errorDescription();
    } catch (const std::exception& error) {
        failure = APIError::decoding(QString::fromUtf8(error.what())).errorDescription();
    }
    // `self` is tested first because m_loadTicket belongs to the controller and cannot be read
    // once it is gone.
    if (!self || ticket != m_loadTicket) co_return;

    if (document) {
        // Loading is still true here, so change signals raised by the fill get no further than
        // scheduleAutosave and the loaded values are not saved straight back.
        m_form->fill(*document);
        switch (m_kind) {
        case SettingsTabKind::interface:
            m_remote = document;
            m_selectedAttractScreen = document->attractScreen;
            // A date that cannot be parsed becomes an invalid QDateTime, which composedEventDate
            // treats as no day chosen.
            setEventDay(BoothEvent::parseISODate(document->eventDate).value_or(QDateTime()));
            setEventTime(BoothEvent::parseISODate(document->eventDate).value_or(QDateTime()));
            break;
        case SettingsTabKind::modes: {
            auto* modes = dynamic_cast<ModesSettingsForm*>(m_form.data());
            if (!modes) break;
            ModesSettingsUpdate body = modes->value();
            body.selectedTemplates = document->templates;
            body.selectedAiPrompts = document->aiPrompts;
            modes->setLoadedValue(body);
            setAiCaptureExpanded(!document->aiPrompts.isEmpty());
            break;
        }
        case SettingsTabKind::printing:
            m_assignedTemplates = document->templates;
            break;
        case SettingsTabKind::branding:
            if (brandingSavesEffects()) m_effectsForm->fill(*document);
            break;
        default:
            break;
        }
        m_baseline.reset();
        // Taken after the switch, since its steps can still write to the form. bodyToSend looks up
        // this object's keys to find what has been cleared.
        m_loadedBody = m_form->toJson();
        m_loadedOnce = true;
    } else {
        setError(m_rules.loadFailureText.isEmpty() ? failure : m_rules.loadFailureText);
        // A second failure in a row keeps the first baseline. If a value was 1 at the first
        // failure and has been edited to 2, a fresh baseline would hold 2 and the edit would no
        // longer be sent.
        if (!m_baseline)
            m_baseline = std::pair{m_form->toJson(), m_effectsForm ? m_effectsForm->toJson() : QJsonObject()};
    }
    setLoading(false);
    Q_EMIT showsFormChanged();
    registerWithCentre();
    // Comes last, so that listeners find the loading flag, the error and the registration settled.
    Q_EMIT loadEnded();
}

bool SettingsTabController::applyEarlyLoad(const RemoteEvent& remote) {
    if (m_kind != SettingsTabKind::interface || m_loadedOnce || m_form->wasEdited()) return false;
    m_remote = remote;
    m_form->fill(remote);
    m_selectedAttractScreen = remote.attractScreen;
    // m_loadedOnce is left alone: hasLoaded() stays false until the tab's own load succeeds.
    return true;
}

// Autosave.

void SettingsTabController::bodyChanged() {
    if (m_writingEventDate || !m_shown) return;
    scheduleAutosave();
}

void SettingsTabController::scheduleAutosave() {
    if (m_loading) return;
    // Retires the earlier autosave before the pause starts over, so the timer always measures from
    // the latest edit.
    cancelAutosave();
    m_pauseTimer.start();
}

void SettingsTabController::cancelAutosave() {
    // An autosave started with ticket 4 finds 5 here when its answer comes, and so knows that it
    // was cancelled. The request itself is not stopped.
    ++m_autosaveTicket;
    m_pauseTimer.stop();
    // A manual save does not set m_autosaveActive, so an edit made while it runs leaves its flags
    // standing.
    if (!m_autosaveActive) return;
    // The cancelled autosave is saving or showing "Saved": the tab is back
    // to waiting, whatever the service answers it.
    m_autosaveActive = false;
    m_savedTimer.stop();
    setSaved(false);
    setSaving(false);
}

void SettingsTabController::startSave(Origin origin) {
    runSave(origin, m_autosaveTicket);
}

QCoro::Task<void> SettingsTabController::runSave(Origin origin, quint64 ticket) {
    QPointer<SettingsTabController> self(this);
    const bool autosave = origin == Origin::autosave;
    // Reads a member, so after an await it may be called only once `self` has been tested.
    auto cancelled = [&] { return autosave && ticket != m_autosaveTicket; };

    if (!m_event.serverID) {
        if (m_rules.logsSaves) logSave(QStringLiteral("no serverID, aborting"));
        co_return;
    }
    if (autosave) m_autosaveActive = true;
    // Set before the wait below, so a save queued behind another request already shows as saving.
    setSaving(true);
    setError(std::nullopt);

    // One request of the tab at a time.
    while (m_requestInFlight) {
        co_await qCoro(this, &SettingsTabController::requestEnded);
        // A save that stops here has not set m_requestInFlight, so it has nothing to release.
        if (!self || cancelled()) co_return;
    }
    // Nothing suspends between the loop's last check and this line, so of several waiting saves
    // only one gets through; the others see the flag and wait again.
    m_requestInFlight = true;

    // Must come after the wait and before the encoding, so that the date fields go out as they
    // stand now.
    writeInterfaceEventDate();
    if (m_rules.logsSaves) {
        const ModesSettingsForm* modes = dynamic_cast<const ModesSettingsForm*>(m_form.data());
        const qsizetype clips = modes ? modes->value().slowMoTimelineClips.size() : 0;
        const bool soundtrack = modes && modes->value().slowMoSoundtrackUrl.has_value();
        logSave(QStringLiteral("starting, timelineClips=%1 soundtrack=%2")
                    .arg(clips)
                    .arg(soundtrack ? QStringLiteral("true") : QStringLiteral("false")));
    }
    const AnyEncodable body = encodedBodyToSend(m_form);
    std::optional<APIError> failure = co_await send(body);
    if (!self) co_return;
    if (!failure && brandingSavesEffects()) {
        // Sent only after the branding body has succeeded, and under the same m_requestInFlight,
        // so no other save of the tab comes between the two.
        failure = co_await send(encodedBodyToSend(m_effectsForm));
        if (!self) co_return;
    }
    // Released ahead of the returns for cancelled and failed saves below; a return that skipped
    // this would leave later loads and saves waiting forever.
    m_requestInFlight = false;
    // The waiting save (or load) goes on once this one has finished.
    QMetaObject::invokeMethod(this, &SettingsTabController::requestEnded, Qt::QueuedConnection);

    // A cancelled autosave leaves the flags alone: cancelAutosave has already cleared them, and by
    // now they may belong to a newer save.
    if (cancelled() || (failure && failure->isCancellation())) co_return;
    if (failure) {
        if (m_rules.logsSaves) {
            if (failure->kind() == APIError::Kind::server)
                logSave(QStringLiteral("FAILED: %1 (%2)").arg(failure->message(), failure->code().value_or(QStringLiteral("no code"))));
            else
                logSave(QStringLiteral("FAILED: ") + failure->errorDescription());
        }
        setError(saveFailureText(*failure));
        if (autosave) m_autosaveActive = false;
        setSaving(false);
        co_return;
    }
    // A key the service now holds is one a later clear must send as null,
    // even when the loaded document did not have it.
    // (Such a tab sends bodyToSend's object, which document() hands back.)
    if (m_rules.clearsWithNull && !m_baseline) {
        // If the event was loaded without key b and this save sent b:"x", b is recorded here, and
        // clearing it later sends b:null. Only the keys matter, and they stay recorded until the
        // next successful load.
        const QJsonObject sent = body.document().object();
        for (auto it = sent.begin(); it != sent.end(); ++it)
            if (!it.value().isNull()) m_loadedBody.insert(it.key(), it.value());
    }
    if (m_rules.logsSaves) logSave(QStringLiteral("succeeded"));
    setSaved(true);
    if (autosave) {
        // A member timer, so that cancelAutosave can stop it when a new edit arrives. The single
        // shot of a manual save runs its full time.
        m_savedTimer.start();
    } else {
        QTimer::singleShot(SettingsTabRules::savedShown(m_kind, m_timing), this, [this] {
            setSaved(false);
            setSaving(false);
        });
    }
}

QCoro::Task<std::optional<APIError>> SettingsTabController::send(AnyEncodable body) {
    // After a failed load with nothing changed since, there is nothing to
    // send (such a body is bodyToSend's object, never text).
    if (m_baseline && body.document().object().isEmpty()) co_return std::nullopt;
    if (!m_store) co_return APIError::network({QNetworkReply::OperationCanceledError, QStringLiteral("The request was cancelled."), true});
    // No member is used after the await, so this coroutine can finish even when the controller has
    // gone; runSave then makes its own check.
    QPointer<EventStore> store = m_store;
    try {
        co_await store->updateEventSettings(*m_event.serverID, body);
    } catch (const APIError& error) {
        co_return error;
    } catch (const std::exception& error) {
        co_return APIError::decoding(QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

QJsonObject SettingsTabController::bodyToSend(const SettingsBodyForm* form) const {
    QJsonObject whole = form->toJson();
    if (!m_baseline) {
        // Keys the loaded document held that the body has cleared since.
        if (m_rules.clearsWithNull && form == m_form)
            for (auto it = m_loadedBody.begin(); it != m_loadedBody.end(); ++it)
                if (!whole.contains(it.key())) whole.insert(it.key(), QJsonValue::Null);
        return whole;
    }
    // The pair holds the tab's form first and the effects body second, so each form is compared
    // with its own state at the failed load.
    return keysChangedSince(whole, form == m_form ? m_baseline->first : m_baseline->second, m_rules.clearsWithNull);
}

AnyEncodable SettingsTabController::encodedBodyToSend(const SettingsBodyForm* form) const {
    // Nothing is added to or taken from the whole body: it goes as its record
    // writes it, without building the object.
    if (!m_baseline && !(m_rules.clearsWithNull && form == m_form)) return AnyEncodable::encodedJson(form->toJsonBytes());
    return AnyEncodable(bodyToSend(form));
}

QString SettingsTabController::saveFailureText(const APIError& error) const {
    // The order decides: a tab with its own texts shows the error's description even for a past
    // event, and the general sentence is left for what neither rule covers.
    if (m_rules.saveFailureOwnText) return error.errorDescription();
    if (m_rules.eventPastShowsServiceMessage && error.kind() == APIError::Kind::server && error.code() == eventPastErrorCode)
        return error.message();
    return settingsSaveFailureText();
}

void SettingsTabController::logSave(const QString& text) const {
    DebugLog::log(QStringLiteral("DEBUG: ") + m_rules.logName + QStringLiteral(".save \u2014 ") + text);
}

// The interface tab's date and time fields, into the body's event date.

std::optional<QDateTime> SettingsTabController::composedEventDate() const {
    if (!m_eventDay.isValid()) return std::nullopt;
    // Converted to local time before the date is taken: 23:30 UTC already belongs to the next day
    // in a zone two hours ahead.
    const QDate day = m_eventDay.toLocalTime().date();
    QTime time(0, 0);
    if (m_eventTime.isValid()) {
        const QTime picked = m_eventTime.toLocalTime().time();
        // Seconds are dropped. A picked time of 18:45:30 gives 18:45:00 local, which is 16:45:00
        // UTC in a zone two hours ahead.
        time = QTime(picked.hour(), picked.minute());
    }
    const QDateTime local(day, time, Qt::LocalTime);
    if (!local.isValid()) return std::nullopt;
    return local.toUTC();
}

void SettingsTabController::writeInterfaceEventDate() {
    if (m_kind != SettingsTabKind::interface) return;
    auto* form = dynamic_cast<InterfaceSettingsForm*>(m_form.data());
    const std::optional<QDateTime> date = composedEventDate();
    // Without a day the body keeps the eventDate it already has; an empty date field does not
    // clear it.
    if (!form || !date) return;
    InterfaceSettingsUpdate body = form->value();
    body.eventDate = Json::isoString(*date);
    // Written as the editor's copy too, but it is part of this save, not an
    // edit that starts another.
    m_writingEventDate = true;
    // The flag covers only signals delivered during this call. Over a queued connection `changed`
    // would arrive after the reset, and each save would arm another.
    form->setValue(body);
    m_writingEventDate = false;
}
