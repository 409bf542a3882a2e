/*
 * Turns a printer's raw state and reasons into the text, readiness and supply figures the operator
 * sees. The state text and the low-supply check share one prefix matcher. Readiness is worked out
 * from the finished state text, so rewording a message here can change isReady as well.
 */
#include "PrinterStatusInfo.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool someReasonBeginsWith(const QStringList& reasons, std::initializer_list<const char*> prefixes) {
    // Matching by prefix also catches keywords with a severity suffix: "media-empty-error" begins
    // with "media-empty".
    return std::any_of(reasons.begin(), reasons.end(), [&](const QString& reason) {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&](const char* prefix) { return reason.startsWith(QLatin1String(prefix)); });
    });
}

}  // namespace

QString PrinterStatusInfo::stateText() const {
    if (someReasonBeginsWith(reasons, {"media-empty", "marker-supply-empty"}))
        return QStringLiteral("Out of paper / ribbon");
    if (someReasonBeginsWith(reasons, {"media-jam"})) return QStringLiteral("Paper jam");
    if (someReasonBeginsWith(reasons, {"offline", "shutdown"})) return QStringLiteral("Offline");
    if (state == QLatin1String("idle")) return QStringLiteral("Ready");
    if (state == QLatin1String("printing")) return QStringLiteral("Printing");
    if (state == QLatin1String("stopped")) return QStringLiteral("Stopped — needs attention");
    return QStringLiteral("Unknown");
}

bool PrinterStatusInfo::isReady() const {
    if (state != QLatin1String("idle")) return false;
    const QString text = stateText();
    return !text.contains(QLatin1String("Out of")) && text != QLatin1String("Paper jam") &&
           text != QLatin1String("Offline");
}

std::optional<qint64> PrinterStatusInfo::supplyPercent() const {
    // Negative levels are skipped, so levels of -2 and 40 give 40, while 0 counts as a known
    // level.
    for (qint64 level : markerLevels)
        if (level >= 0) return level;
    return std::nullopt;
}

std::optional<QString> PrinterStatusInfo::supplyName() const {
    if (markerNames.isEmpty()) return std::nullopt;
    return markerNames.first();
}

bool PrinterStatusInfo::isSupplyLow() const {
    const std::optional<qint64> percent = supplyPercent();
    if (!percent) return false;
    // With no low level given, 10 percent is low and 11 is not, unless a reason below says so.
    const qint64 threshold = markerLowLevels.isEmpty() ? 10 : markerLowLevels.first();
    if (*percent <= threshold) return true;
    return someReasonBeginsWith(reasons, {"marker-supply-low", "media-low"});
}
