#pragma once

#include "UI/WebPickerFieldModel.h"

#include <QList>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// WebDateField's decisions: the field text ("MMM d, yyyy" in the light look,
// "ddd, MMM d, yyyy" otherwise, through the default QLocale) and the month
// calendar of its popover.
//
// The month on show (viewYear, viewMonth 0 = January … 11 = December) is the
// field's own state: it starts at the month of `date` (or of now) when the
// field is made, moves with the arrows (wrapping the year), survives closing,
// and is reset to the month of `date` on each opening while a date is set.
//
// The grid: as many blanks as the first of the month lies after Sunday, then
// the days 1 … N; no trailing blanks and no days of the neighbouring months,
// so 4 to 6 rows of seven, the last one possibly short.
//
// A picked day is that day's first instant in the local time zone (midnight,
// or the first moment after it on a day whose midnight is skipped by a
// daylight-saving change); "Today" is the current instant; "Clear" is none.
class WebDateFieldModel : public WebPickerFieldModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariant date READ boundValue WRITE setBoundValue NOTIFY valueChanged)
    Q_PROPERTY(int viewYear READ viewYear NOTIFY calendarChanged)
    Q_PROPERTY(int viewMonth READ viewMonth NOTIFY calendarChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY calendarChanged)
    Q_PROPERTY(QList<int> cells READ cells NOTIFY calendarChanged)
    Q_PROPERTY(int chosenDay READ chosenDay NOTIFY calendarChanged)
    Q_PROPERTY(int todayDay READ todayDay NOTIFY calendarChanged)
    Q_PROPERTY(QStringList weekdayLetters READ weekdayLetters CONSTANT)
public:
    explicit WebDateFieldModel(QObject* parent = nullptr);

    void classBegin() override {}
    // The month on show starts at the month of the bound date, if any.
    void componentComplete() override;

    int viewYear() const { return m_viewYear; }
    int viewMonth() const { return m_viewMonth; }
    // The first of the month on show, formatted "MMMM yyyy".
    QString monthTitle() const;
    // Day numbers of the grid, 0 for a leading blank.
    QList<int> cells() const { return calendarCells(m_viewYear, m_viewMonth); }
    // The day of the month on show that is chosen (or today), 0 for none.
    int chosenDay() const;
    int todayDay() const;
    // "S", "M", "T", "W", "T", "F", "S": Sunday first, whatever the locale.
    static QStringList weekdayLetters();

    static QList<int> calendarCells(int year, int month0);
    // A day number as the locale writes numbers.
    Q_INVOKABLE static QString dayText(int day);
    static QString displayText(const QDateTime& value, bool light);

    // A click on the field: opens (showing the month of the date) or closes.
    Q_INVOKABLE void toggleOpen();
    // The back (-1) or forward (+1) arrow; the date is untouched.
    Q_INVOKABLE void stepMonth(int step);
    Q_INVOKABLE void pickDay(int day);
    Q_INVOKABLE void pickToday();
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void calendarChanged();

protected:
    QString formatted(const QDateTime& value) const override { return displayText(value, light()); }

private:
    void showMonthOf(const QDateTime& instant);
    // The day of the month on show that falls on `day`, else 0.
    int dayInView(const QDate& day) const;

    int m_viewYear = 0;
    int m_viewMonth = 0;
};
