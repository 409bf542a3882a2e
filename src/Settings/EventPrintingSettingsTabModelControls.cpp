// The print limits and automatic printing of the printing tab.

#include "EventPrintingSettingsTabModel.h"

#include <QVariantMap>

#include <algorithm>
#include <limits>

// Turns taps on the print limits and the automatic printing controls into edits of a
// PrintingSettingsUpdate, each handed to editBody as a small lambda. Both steppers go through
// stepped, which moves by one and applies only the bound in the direction of travel. With bounds 0
// and 20, 20 stepped up stays 20 and 25 stepped down gives 24.
qint64 EventPrintingSettingsTabModel::stepped(qint64 value, int direction, qint64 lower, qint64 upper) {
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    if (direction < 0) {
        // Going below the smallest qint64 would be signed overflow, which is undefined, so that
        // value stays put.
        const qint64 less = value == least ? least : value - 1;
        return std::max(less, lower);
    }
    const qint64 more = value == most ? most : value + 1;
    return std::min(more, upper);
}

QString EventPrintingSettingsTabModel::stepperText(qint64 value) { return QString::number(value); }

void EventPrintingSettingsTabModel::stepSessionLimit(int direction) {
    editBody([direction](PrintingSettingsUpdate& b) { b.maxPrintsPerSession = stepped(b.maxPrintsPerSession, direction, 0, 20); });
}

void EventPrintingSettingsTabModel::stepEventLimit(int direction) {
    // Every tap writes a number, 0 included: the limit is never made absent here.
    editBody([direction](PrintingSettingsUpdate& b) {
        // An absent limit counts as 0: the first tap up writes 1.
        b.maxPrintsPerEvent = stepped(b.maxPrintsPerEvent.value_or(0), direction, 0, 9999);
    });
}

void EventPrintingSettingsTabModel::setPrintAutomatically(bool on) {
    editBody([on](PrintingSettingsUpdate& b) { b.printAutomatically = on; });
}

void EventPrintingSettingsTabModel::setAutoPrintTriggerOn(const QString& value) {
    // The lambda holds a reference to value, so it must run before this call returns.
    editBody([&value](PrintingSettingsUpdate& b) { b.autoPrintTriggerOn = value; });
}

QVariantList EventPrintingSettingsTabModel::triggerOptions() {
    auto option = [](const char* value, const char* title) {
        return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                           {QStringLiteral("title"), QString::fromLatin1(title)}};
    };
    return {option("capture", "Capture"), option("gallery", "Gallery"), option("shareStation", "Share Station")};
}
