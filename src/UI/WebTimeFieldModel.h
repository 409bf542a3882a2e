#pragma once

#include "UI/WebPickerFieldModel.h"

#include <QStringList>
#include <QTime>
#include <QtQml/qqmlregistration.h>

// WebTimeField's decisions: the field text ("h:mm ap" through the default
// QLocale, in lower case) and the list of the day's 96 quarter-hour slots,
// 0:00 to 23:45, each with its text ("12:00 am" … "11:45 pm") and its
// identifier "h-m" (no leading zeros: "0-0", "9-30", "23-45").
//
// A slot is chosen when the bound time has its hour and minute; a time off
// the quarter-hour grid marks none. Picking a slot keeps the day of the bound
// time (today when there is none) and sets hour and minute, seconds 0, in the
// local time zone. A slot time that a daylight-saving change skips on that
// day is moved forward by the skipped length (02:30 becomes 03:30), so the
// operator's day is never lost to an invalid time.
class WebTimeFieldModel : public WebPickerFieldModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant time READ boundValue WRITE setBoundValue NOTIFY valueChanged)
    Q_PROPERTY(QStringList slotLabels READ slotLabels CONSTANT)
    Q_PROPERTY(QStringList slotIds READ slotIds CONSTANT)
    Q_PROPERTY(int chosenIndex READ chosenIndex NOTIFY valueChanged)
public:
    explicit WebTimeFieldModel(QObject* parent = nullptr) : WebPickerFieldModel(parent) {}

    static constexpr int slotCount = 96;
    static QTime slotTime(int index) { return QTime(index / 4, index % 4 * 15); }
    static QStringList slotLabels();
    static QStringList slotIds();
    // "%d:%02d AM/PM" on a 12-hour clock, in lower case.
    static QString label(int hour, int minute);
    static QString displayText(const QDateTime& value);

    // The index of the chosen slot, -1 for none.
    int chosenIndex() const;
    // Where the list scrolls when it opens: the chosen row (index, each row
    // `rowHeight` high under `topPadding`) in the middle of a view
    // `viewHeight` high, as far as a content `contentHeight` high can
    // scroll; the top for no row.
    Q_INVOKABLE static double scrollOffset(int index, double rowHeight, double topPadding, double viewHeight,
                                           double contentHeight);

    // `time` of `day` in the local time zone; a time the clocks skip that day
    // moves forward by the skipped length.
    static QDateTime localTime(QDate day, QTime time);

    // A click on the field: opens or closes.
    Q_INVOKABLE void toggleOpen() { Q_EMIT openRequested(!isOpen()); }
    Q_INVOKABLE void pickSlot(int index);

protected:
    QString formatted(const QDateTime& value) const override { return displayText(value); }
};
