/*
 * Drives a month calendar: the month on show is kept as a year and a zero-based month, and the
 * title, cells and marked days are derived from it on each read. Arrows and openings move that
 * month and emit calendarChanged. Picks go through the base class, which announces them and leaves
 * the value to the caller.
 */
#include "WebDateFieldModel.h"

#include <QLocale>

WebDateFieldModel::WebDateFieldModel(QObject* parent) : WebPickerFieldModel(parent) {
    // Gives a model made in C++ a valid month; in QML, componentComplete() sets it again once the
    // date is bound.
    showMonthOf(now());
    // A new date or a new "now" (each opening) redraws the calendar.
    connect(this, &WebPickerFieldModel::valueChanged, this, &WebDateFieldModel::calendarChanged);
    connect(this, &WebPickerFieldModel::isOpenChanged, this, &WebDateFieldModel::calendarChanged);
}

void WebDateFieldModel::componentComplete() { showMonthOf(m_value.value_or(now())); }

void WebDateFieldModel::showMonthOf(const QDateTime& instant) {
    const QDate day = instant.toLocalTime().date();
    m_viewYear = day.year();
    // QDate counts months from 1, the view from 0; the other methods add the 1 back.
    m_viewMonth = day.month() - 1;
    Q_EMIT calendarChanged();
}

QString WebDateFieldModel::monthTitle() const {
    QDate first(m_viewYear, m_viewMonth + 1, 1);
    // An impossible month falls back to the current one for the title; calendarCells() has its own
    // fallback.
    if (!first.isValid()) first = now().date();
    return QLocale().toString(first, QStringLiteral("MMMM yyyy"));
}

// A 31-day month starting on a Wednesday gives 3 blanks and then 1 to 31, 34 cells in all; one
// starting on a Sunday gives 7 % 7 = 0 blanks.
QList<int> WebDateFieldModel::calendarCells(int year, int month0) {
    const QDate first(year, month0 + 1, 1);
    // Qt counts weekdays from Monday = 1 to Sunday = 7; the grid starts on Sunday.
    const int blanks = (first.isValid() ? first : QDate::currentDate()).dayOfWeek() % 7;
    const int days = first.isValid() ? first.daysInMonth() : 30;
    QList<int> cells(blanks, 0);
    cells.reserve(blanks + days);
    for (int day = 1; day <= days; ++day) cells << day;
    return cells;
}

QString WebDateFieldModel::dayText(int day) { return QLocale().toString(day); }

int WebDateFieldModel::dayInView(const QDate& day) const {
    return day.year() == m_viewYear && day.month() == m_viewMonth + 1 ? day.day() : 0;
}

// Compared in local time, since an instant near midnight can fall on another day in another zone.
int WebDateFieldModel::chosenDay() const { return m_value ? dayInView(m_value->toLocalTime().date()) : 0; }

int WebDateFieldModel::todayDay() const { return dayInView(now().toLocalTime().date()); }

QStringList WebDateFieldModel::weekdayLetters() {
    return {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
            QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S")};
}

QString WebDateFieldModel::displayText(const QDateTime& value, bool light) {
    return QLocale().toString(value.toLocalTime(), light ? QStringLiteral("MMM d, yyyy")
                                                         : QStringLiteral("ddd, MMM d, yyyy"));
}

void WebDateFieldModel::toggleOpen() {
    if (isOpen()) {
        Q_EMIT openRequested(false);
        return;
    }
    // Moves the month before asking to open, so the popover appears on the date's month; without a
    // date the last month viewed stays.
    if (m_value) showMonthOf(*m_value);
    Q_EMIT openRequested(true);
}

// Steps of any size work: from January (0), -1 gives month -1, which becomes 11 of the year
// before.
void WebDateFieldModel::stepMonth(int step) {
    int month = m_viewMonth + step;
    int year = m_viewYear;
    while (month < 0) {
        month += 12;
        --year;
    }
    while (month > 11) {
        month -= 12;
        ++year;
    }
    m_viewYear = year;
    m_viewMonth = month;
    Q_EMIT calendarChanged();
}

void WebDateFieldModel::pickDay(int day) {
    // startOfDay() gives the first valid instant of a day whose midnight a
    // daylight-saving change skips, where building 00:00 gives an invalid time.
    const QDateTime start = QDate(m_viewYear, m_viewMonth + 1, day).startOfDay();
    // A day the month does not have gives an invalid start, and the current instant is picked
    // instead.
    pick(start.isValid() ? start : now());
}

void WebDateFieldModel::pickToday() { pick(now()); }

void WebDateFieldModel::clear() { pick(std::nullopt); }
