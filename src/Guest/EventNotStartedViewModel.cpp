/*
 * Builds the waiting screen's sentence from the start time, the clock and the locale each time it
 * is read.
 */
#include "EventNotStartedViewModel.h"

#include <QRegularExpression>

EventNotStartedViewModel::EventNotStartedViewModel(QObject* parent)
    : QObject(parent), m_now([] { return QDateTime::currentDateTime(); }) {}

void EventNotStartedViewModel::setStartAt(const QDateTime& startAt) {
    m_startAt = startAt;
    emit startAtChanged();
}

QString EventNotStartedViewModel::abbreviatedDate(const QDate& date, const QLocale& locale) {
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    // Drop the weekday with the separators that follow or lead it.
    static const QRegularExpression weekday(QStringLiteral("^dddd[,\\s]*|[,\\s]*dddd"));
    // In English "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy" here, and the next step makes it "MMM
    // d, yyyy".
    pattern.remove(weekday);
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, pattern.trimmed());
}

QString EventNotStartedViewModel::startAtLabel() const {
    if (!m_startAt.isValid()) return {};
    const QDateTime local = m_startAt.toLocalTime();
    const QString time = m_locale.toString(local.time(), QLocale::ShortFormat);
    // Both days are taken in local time, so a start held in UTC is compared by the day the guest
    // sees.
    if (local.date() == m_now().toLocalTime().date()) return time;
    return abbreviatedDate(local.date(), m_locale) + QStringLiteral(", ") + time;
}

QString EventNotStartedViewModel::title() const {
    return QStringLiteral("Your event starts at ") + startAtLabel();
}
