/*
 * Holds the editable fields of one event and sends them to the store, by autosave after a pause or
 * directly through save(). reset() loads an event; each setter that changes a field goes through
 * edited(), which restarts the pause, and leave() sends what is still waiting. Saves never
 * overlap: save() starts runSaves() or, while one is running, asks it for one more pass with the
 * newest fields. The cover takes its own path, uploaded or removed at once and read and written
 * through the CoverBinding, not stored here.
 */
#include "EventInfoSettingsTabModel.h"

#include "Core/WebURL.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"
#include "UI/DeviceIdiom.h"
#include "UI/WebDateFieldModel.h"
#include "UI/WebTimeFieldModel.h"

#include <QCoro/QCoroTask>
#include <QTime>

namespace {

// The two names setOpenDateField() accepts; an empty string stands for no open field.
const QString dateField = QStringLiteral("date");
const QString timeField = QStringLiteral("time");

}  // namespace

// Leaves the model without store or cover callbacks, which is why the methods below test both
// before use.
EventInfoSettingsTabModel::EventInfoSettingsTabModel(QObject* parent)
    : EventInfoSettingsTabModel(nullptr, {}, {}, parent) {}

EventInfoSettingsTabModel::EventInfoSettingsTabModel(EventStore* store, CoverBinding cover, EventSettingsTiming timing,
                                                     QObject* parent)
    : QObject(parent), m_store(store), m_cover(std::move(cover)), m_timing(timing) {
    m_autosave.setSingleShot(true);
    m_autosave.setInterval(m_timing.infoAutosavePause);
    connect(&m_autosave, &QTimer::timeout, this, &EventInfoSettingsTabModel::save);
    m_savedTimer.setSingleShot(true);
    m_savedTimer.setInterval(m_timing.infoSavedInterval);
    // Ends the "saved" display. After a successful save isSaving stays true until this fires, so
    // both flags fall together.
    connect(&m_savedTimer, &QTimer::timeout, this, [this] {
        setSaved(false);
        setIsSaving(false);
    });
    // The colour functions look up the palette at each call and keep nothing, so a palette change
    // only has to be passed on for them to be read again.
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this,
            &EventInfoSettingsTabModel::paletteChanged);
}

EventInfoSettingsTabModel::~EventInfoSettingsTabModel() = default;

// Drops a waiting autosave, because it would fire with the values loaded here; to keep pending
// edits, leave() has to be called first. The signals are emitted directly and not through
// edited(), so loading an event does not arm a save.
void EventInfoSettingsTabModel::reset(const BoothEvent& event) {
    m_autosave.stop();
    m_eventID = event.id;
    m_serverID = event.serverID;
    m_name = event.name;
    m_eventDate = event.eventDate;
    // Date and time fields both start from the same moment; combinedDate() later takes the day
    // from one and the clock from the other.
    m_startTime = event.eventDate;
    m_notes = event.notes.value_or(QString());
    m_externalId = event.externalId.value_or(QString());
    m_boothType = event.boothType;
    m_durationHours = event.durationHours;
    Q_EMIT fieldsChanged();
    Q_EMIT coverChanged();
}

// Strips spaces and tabs only, so a line break at either end stays. For two spaces, "Gala" and a
// tab, start becomes 2 and end goes from 7 to 6, giving mid(2, 4), "Gala". A blank name ends with
// start equal to end and gives an empty string.
QString EventInfoSettingsTabModel::trimmedName(const QString& name) {
    qsizetype start = 0;
    qsizetype end = name.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(name.at(start))) ++start;
    while (end > start && blank(name.at(end - 1))) --end;
    return name.mid(start, end - start);
}

// The setters call this only after a real change, so a field that writes back the value it was
// just given does not arm a save.
void EventInfoSettingsTabModel::edited() {
    Q_EMIT fieldsChanged();
    scheduleAutosave();
}

void EventInfoSettingsTabModel::setName(const QString& name) {
    if (name == m_name) return;
    m_name = name;
    edited();
}

void EventInfoSettingsTabModel::setExternalId(const QString& id) {
    if (id == m_externalId) return;
    m_externalId = id;
    edited();
}

void EventInfoSettingsTabModel::setNotes(const QString& notes) {
    if (notes == m_notes) return;
    m_notes = notes;
    edited();
}

void EventInfoSettingsTabModel::setEventDate(const std::optional<QDateTime>& date) {
    // QDateTime compares moments, so the same instant given in another time zone counts as
    // unchanged.
    if (date == m_eventDate) return;
    m_eventDate = date;
    edited();
}

void EventInfoSettingsTabModel::setStartTime(const std::optional<QDateTime>& time) {
    if (time == m_startTime) return;
    m_startTime = time;
    edited();
}

namespace {

// A missing date becomes a null pointer variant, which QML sees as null; an invalid QVariant would
// arrive as undefined.
QVariant fieldValue(const std::optional<QDateTime>& value) {
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

}  // namespace

QVariant EventInfoSettingsTabModel::eventDateValue() const { return fieldValue(m_eventDate); }

void EventInfoSettingsTabModel::setEventDateValue(const QVariant& date) {
    setEventDate(WebPickerFieldModel::valueFrom(date));
}

QVariant EventInfoSettingsTabModel::startTimeValue() const { return fieldValue(m_startTime); }

void EventInfoSettingsTabModel::setStartTimeValue(const QVariant& time) {
    setStartTime(WebPickerFieldModel::valueFrom(time));
}

QString EventInfoSettingsTabModel::dateText() const {
    if (!m_eventDate) return tr("Select date");
    return WebDateFieldModel::displayText(*m_eventDate, false);
}

QString EventInfoSettingsTabModel::timeText() const {
    if (!m_startTime) return tr("Select time");
    return WebTimeFieldModel::displayText(*m_startTime);
}

QStringList EventInfoSettingsTabModel::boothTypes() {
    return {QStringLiteral("iPad"), QStringLiteral("DSLR"), QStringLiteral("Mirror"), QStringLiteral("360"),
            QStringLiteral("Virtual")};
}

// One string holds the open field, so opening the time field closes the date field. Unknown names
// close both.
void EventInfoSettingsTabModel::setOpenDateField(const QString& field) {
    const QString next = (field == dateField || field == timeField) ? field : QString();
    if (next == m_openDateField) return;
    m_openDateField = next;
    Q_EMIT openDateFieldChanged();
}

std::optional<QString> EventInfoSettingsTabModel::coverImageUrl() const {
    return m_cover.get ? m_cover.get() : std::nullopt;
}

// Both a missing cover and an address that webURL() turns down give an empty URL.
QUrl EventInfoSettingsTabModel::coverCardSource() const {
    const std::optional<QString> cover = coverImageUrl();
    if (!cover) return {};
    return webURL(*cover).value_or(QUrl());
}

QString EventInfoSettingsTabModel::uploadLabel() const {
    if (m_uploadingCover) return tr("Uploading…");
    return hasCover() ? tr("Replace") : tr("Upload");
}

QString EventInfoSettingsTabModel::removeLabel() const {
    return m_removingCover ? tr("Removing…") : tr("Remove");
}

QColor EventInfoSettingsTabModel::fieldText() {
    return QColor(DeviceIdiom::macLightPalette() ? QStringLiteral("#1D1D1F") : QStringLiteral("#F5F5F6"));
}

QColor EventInfoSettingsTabModel::symbolColor() {
    return QColor(DeviceIdiom::macLightPalette() ? QStringLiteral("#6E6E73") : QStringLiteral("#8F8F97"));
}

// Both values are converted to local time first, so day and clock refer to the same zone. A date
// of 14 June, 00:00 and a time of 1 January, 18:30:45 give 14 June, 18:30:00, as seconds are
// dropped. A time without a date gives nothing; a date without a time is passed on unchanged.
std::optional<QDateTime> EventInfoSettingsTabModel::combinedDate() const {
    if (!m_eventDate) return std::nullopt;
    if (!m_startTime) return m_eventDate;
    const QTime clock = m_startTime->toLocalTime().time();
    const QDateTime combined(m_eventDate->toLocalTime().date(), QTime(clock.hour(), clock.minute()));
    if (!combined.isValid()) return std::nullopt;
    return combined;
}

// The store's current value goes before the one read in reset(), which may have aged since. The
// store is asked by m_eventID, while requests use m_serverID.
std::optional<qint64> EventInfoSettingsTabModel::knownDuration() const {
    if (m_store) {
        if (const std::optional<BoothEvent> stored = m_store->event(m_eventID); stored && stored->durationHours)
            return stored->durationHours;
    }
    return m_durationHours;
}

// start() on a running timer begins the pause anew, so a burst of edits leads to one save, counted
// from the last edit. save() tests the name again because it can be blanked while a pause is
// already running.
void EventInfoSettingsTabModel::scheduleAutosave() {
    if (trimmedName(m_name).isEmpty()) return;
    m_autosave.start();
}

void EventInfoSettingsTabModel::leave() {
    if (!m_autosave.isActive()) return;
    m_autosave.stop();
    save();
}

void EventInfoSettingsTabModel::setIsSaving(bool saving) {
    if (saving == m_isSaving) return;
    m_isSaving = saving;
    Q_EMIT stateChanged();
}

void EventInfoSettingsTabModel::setSaved(bool saved) {
    if (saved == m_saved) return;
    m_saved = saved;
    Q_EMIT stateChanged();
}

void EventInfoSettingsTabModel::setError(const QString& error) {
    if (error == m_error) return;
    m_error = error;
    Q_EMIT stateChanged();
}

// Checks the name, resets the displayed state and then hands over to runSaves(). Pending edits are
// part of this save, so the autosave timer is stopped. If m_savedTimer kept running, it would
// switch isSaving off in the middle of the new request.
void EventInfoSettingsTabModel::save() {
    if (!m_serverID) return;
    if (trimmedName(m_name).isEmpty()) {
        setError(tr("Enter an event name."));
        return;
    }
    m_autosave.stop();
    // A newer save replaces the saved interval of the last one.
    m_savedTimer.stop();
    setSaved(false);
    setIsSaving(true);
    setError(QString());
    if (m_inFlight) {
        // However many saves are asked for during one request, they set the same flag and cost one
        // further pass, which reads the fields as they are then.
        m_again = true;
        return;
    }
    runSaves();
}

QCoro::Task<void> EventInfoSettingsTabModel::runSaves() {
    QPointer<EventInfoSettingsTabModel> self(this);
    m_inFlight = true;
    std::optional<QString> failure;
    do {
        // Cleared before the fields are read, so a save() that arrives during the request below is
        // noticed by the loop condition. `failure` is cleared too: only the last pass decides
        // whether the run ends as saved or failed.
        m_again = false;
        failure.reset();
        const QString name = trimmedName(m_name);
        if (name.isEmpty()) {
            failure = tr("Enter an event name.");
            break;
        }
        if (!m_store) {
            failure = APIError::unauthorized().errorDescription();
            break;
        }
        // Every argument is made before the co_await (g++ 12 mishandles
        // temporaries of conditional expressions in its operand).
        const std::optional<QDateTime> date = combinedDate();
        const std::optional<qint64> duration = knownDuration();
        std::optional<QString> notes;
        // Empty notes and an empty external id are sent as no value, the reverse of reset(), which
        // shows a missing value as empty text.
        if (!m_notes.isEmpty()) notes = m_notes;
        std::optional<QString> externalId;
        if (!m_externalId.isEmpty()) externalId = m_externalId;
        try {
            QCoro::Task<std::optional<EventMutationWarning>> request = m_store->updateRemoteEventInfo(
                *m_serverID, name, date, duration, m_boothType, notes, externalId, true);
            co_await std::move(request);
        } catch (const APIError& error) {
            failure = error.errorDescription();
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        // The model may have been destroyed during the request, so even m_again must not be read
        // before this check.
        if (!self) co_return;
    } while (m_again);
    // Falls before saveFinished, so a save() called from a slot of that signal starts a new run;
    // otherwise it would only set m_again, which no loop reads any more.
    m_inFlight = false;
    if (failure) {
        setError(*failure);
        setIsSaving(false);
    } else {
        setSaved(true);
        m_savedTimer.start();
    }
    Q_EMIT saveFinished();
}

void EventInfoSettingsTabModel::pickCover(const QByteArray& data) {
    uploadCover(data);
}

void EventInfoSettingsTabModel::removeCoverPressed() {
    removeCover();
}

// `data` is taken by value on purpose: the coroutine keeps its own copy while suspended, whereas a
// reference could dangle once pickCover() has returned.
QCoro::Task<void> EventInfoSettingsTabModel::uploadCover(QByteArray data) {
    if (!m_serverID || !m_store) co_return;
    QPointer<EventInfoSettingsTabModel> self(this);
    m_uploadingCover = true;
    Q_EMIT coverChanged();
    std::optional<QString> address;
    std::optional<QString> failure;
    try {
        address = co_await m_store->uploadEventCover(*m_serverID, data);
    } catch (const APIError& error) {
        failure = error.errorDescription();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self) co_return;
    // The binding is updated before coverChanged, so that whoever rereads the cover on that signal
    // gets the new one. An upload that fails or returns no address leaves the old cover in place.
    if (address && m_cover.set) m_cover.set(address);
    if (failure) setError(*failure);
    m_uploadingCover = false;
    Q_EMIT coverChanged();
}

// Follows the pattern of uploadCover(). The binding is cleared only after the store's removal has
// succeeded, so a failure keeps the cover on display and sets the error.
QCoro::Task<void> EventInfoSettingsTabModel::removeCover() {
    if (!m_serverID || !m_store) co_return;
    QPointer<EventInfoSettingsTabModel> self(this);
    m_removingCover = true;
    Q_EMIT coverChanged();
    std::optional<QString> failure;
    try {
        co_await m_store->removeEventCover(*m_serverID);
    } catch (const APIError& error) {
        failure = error.errorDescription();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self) co_return;
    if (failure) setError(*failure);
    else if (m_cover.set) m_cover.set(std::nullopt);
    m_removingCover = false;
    Q_EMIT coverChanged();
}
