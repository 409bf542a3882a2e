/*
 * Turns a bound time into field text and a quarter-hour slot index, and a clicked slot back into a
 * local date and time. One slot number from 0 to 95 ties together the labels, the identifiers, the
 * chosen row and the scroll position, so the lists and chosenIndex must keep the same order.
 * pickSlot joins the current day with the slot's time through localTime and hands the result to
 * pick.
 */
#include "WebTimeFieldModel.h"

#include <QLocale>

#include <algorithm>

QString WebTimeFieldModel::label(int hour, int minute) {
    const int clockHour = hour % 12 == 0 ? 12 : hour % 12;
    return QString::asprintf("%d:%02d %s", clockHour, minute, hour < 12 ? "AM" : "PM").toLower();
}

QStringList WebTimeFieldModel::slotLabels() {
    static const QStringList labels = [] {
        QStringList out;
        for (int i = 0; i < slotCount; ++i) out << label(slotTime(i).hour(), slotTime(i).minute());
        return out;
    }();
    return labels;
}

QStringList WebTimeFieldModel::slotIds() {
    static const QStringList ids = [] {
        QStringList out;
        for (int i = 0; i < slotCount; ++i)
            out << QStringLiteral("%1-%2").arg(slotTime(i).hour()).arg(slotTime(i).minute());
        return out;
    }();
    return ids;
}

QString WebTimeFieldModel::displayText(const QDateTime& value) {
    return QLocale().toString(value.toLocalTime(), QStringLiteral("h:mm ap")).toLower();
}

int WebTimeFieldModel::chosenIndex() const {
    if (!m_value) return -1;
    const QTime time = m_value->toLocalTime().time();
    // Seconds play no part: 9:30:20 still gives 9 * 4 + 30 / 15 = 38, while 9:31 gives -1.
    if (time.minute() % 15 != 0) return -1;
    return time.hour() * 4 + time.minute() / 15;
}

double WebTimeFieldModel::scrollOffset(int index, double rowHeight, double topPadding, double viewHeight,
                                       double contentHeight) {
    if (index < 0 || index >= slotCount) return 0;
    const double middle = topPadding + (index + 0.5) * rowHeight - viewHeight / 2;
    // The inner max keeps the upper bound at 0 or more when the content is shorter than the view;
    // std::clamp is undefined with reversed bounds.
    return std::clamp(middle, 0.0, std::max(0.0, contentHeight - viewHeight));
}

QDateTime WebTimeFieldModel::localTime(QDate day, QTime time) {
    const QDateTime direct(day, time, Qt::LocalTime);
    if (direct.isValid()) return direct;
    // In a gap: read the wall time with the offset in force a day before (the
    // one the clocks jumped from); that instant lies as far past the jump as
    // the wall time lies past its start.
    const QDateTime wall(day, time, Qt::UTC);
    // Where clocks go from UTC+1 to UTC+2 at 2:00, a skipped 2:30 gets the offset 3600, becomes
    // 1:30 UTC and shows as 3:30.
    const int offsetBefore = wall.addDays(-1).toLocalTime().offsetFromUtc();
    return wall.addSecs(-offsetBefore).toLocalTime();
}

void WebTimeFieldModel::pickSlot(int index) {
    if (index < 0 || index >= slotCount) return;
    const QDate day = (m_value ? *m_value : now()).toLocalTime().date();
    const QDateTime picked = localTime(day, slotTime(index));
    pick(picked.isValid() ? std::optional<QDateTime>(picked) : std::nullopt);
}
