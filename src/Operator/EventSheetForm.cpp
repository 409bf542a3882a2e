#include "EventSheetForm.h"

#include "Service/APIError.h"


EventSheetForm::EventSheetForm(QObject* parent) : QObject(parent) {}

EventSheetForm::~EventSheetForm() = default;

namespace {

// Spaces and tabs, and every other space separator (no-break spaces
// included); never a line break.
bool isHorizontalSpace(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

}  // namespace

QString EventSheetForm::trimmedName(const QString& name) {
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && isHorizontalSpace(name.at(start))) ++start;
    while (end > start && isHorizontalSpace(name.at(end - 1))) --end;
    return name.mid(start, end - start);
}

std::optional<QDateTime> EventSheetForm::combinedDate(const std::optional<QDateTime>& eventDate,
                                                      const std::optional<QDateTime>& startTime) {
    if (!eventDate || !eventDate->isValid()) return std::nullopt;
    if (!startTime || !startTime->isValid()) return eventDate;
    const QDate day = eventDate->toLocalTime().date();
    const QTime clock = startTime->toLocalTime().time();
    const QTime wanted(clock.hour(), clock.minute());
    const QDateTime direct(day, wanted, Qt::LocalTime);
    if (direct.isValid()) return direct;
    // The wall time does not exist (the clocks jump over it): read it with
    // the offset in force before the jump, which lands as far past the jump
    // as the wall time lay past its start. Sixteen hours earlier is before
    // the jump in every zone, and no zone changes its offset twice in a day.
    const qint64 asIfUtc = QDateTime(day, wanted, Qt::UTC).toSecsSinceEpoch();
    const int offsetBefore = QDateTime::fromSecsSinceEpoch(asIfUtc - 16 * 3600).toLocalTime().offsetFromUtc();
    const QDateTime moved = QDateTime::fromSecsSinceEpoch(asIfUtc - offsetBefore).toLocalTime();
    if (!moved.isValid()) return std::nullopt;
    return moved;
}

QString EventSheetForm::failureText(const std::exception& failure) {
    if (const auto* api = dynamic_cast<const APIError*>(&failure)) return api->errorDescription();
    return APIError::decoding(QString::fromUtf8(failure.what())).errorDescription();
}

void EventSheetForm::setName(const QString& name) {
    if (m_name == name) return;
    m_name = name;
    emit formChanged();
}

void EventSheetForm::setEventDate(const std::optional<QDateTime>& date) {
    m_eventDate = date;
    emit formChanged();
}

void EventSheetForm::setStartTime(const std::optional<QDateTime>& time) {
    m_startTime = time;
    emit formChanged();
}

QVariant EventSheetForm::eventDateValue() const { return m_eventDate ? QVariant(*m_eventDate) : QVariant(); }

QVariant EventSheetForm::startTimeValue() const { return m_startTime ? QVariant(*m_startTime) : QVariant(); }

void EventSheetForm::setBoothType(const QString& type) {
    // A press on the selected segment writes too; nothing else follows.
    m_boothType = type;
    emit formChanged();
}

void EventSheetForm::setDateOpen(bool open) {
    if (open) m_openDateField = OpenDateField::date;
    else if (m_openDateField == OpenDateField::date) m_openDateField.reset();
    else return;
    emit openDateFieldChanged();
}

void EventSheetForm::setTimeOpen(bool open) {
    if (open) m_openDateField = OpenDateField::time;
    else if (m_openDateField == OpenDateField::time) m_openDateField.reset();
    else return;
    emit openDateFieldChanged();
}

std::optional<QDateTime> EventSheetForm::dateFrom(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    const QDateTime date = value.toDateTime();
    if (!date.isValid()) return std::nullopt;
    return date;
}

void EventSheetForm::editEventDate(const QVariant& value) { setEventDate(dateFrom(value)); }

void EventSheetForm::editStartTime(const QVariant& value) { setStartTime(dateFrom(value)); }

void EventSheetForm::setSaving(bool saving) {
    if (m_isSaving == saving) return;
    m_isSaving = saving;
    emit savingChanged();
}

void EventSheetForm::setError(const std::optional<QString>& error) {
    if (m_error == error) return;
    m_error = error;
    emit errorChanged();
}
