/*
 * Holds the non-template checks and conversions behind the settings field table. The number and
 * list readers look at the QVariant's stored type before converting, because QVariant itself would
 * turn a text such as "12" into a number. An empty optional means the value is refused, which
 * fromVariant passes on as false.
 */
#include "SettingsBodyFields.h"

#include <algorithm>

namespace SettingsFieldValue {

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<double> finiteNumber(const QVariant& value) {
    if (!isNumber(value)) return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

// Integers pass straight through, while floating-point values must prove whole first. Types not
// listed, among them bool, text and quint64, are refused.
std::optional<qint64> wholeNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        // QML hands every number over as a double: a whole one counts.
        const double number = value.toDouble();
        constexpr double limit = 9007199254740992.0;  // 2^53
        // Up to 2^53 a double holds every whole number exactly, and the bound also keeps the cast
        // within qint64. So 3.0 gives 3, while 3.5 and 1e300 are refused.
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > limit) return std::nullopt;
        return qint64(number);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QStringList> textList(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList) return std::nullopt;
    QStringList texts;
    for (const QVariant& element : value.toList()) {
        // One element of another type refuses the whole list, never a part of it; an empty list is
        // accepted as an empty list.
        if (element.typeId() != QMetaType::QString) return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

// QSet has no fixed iteration order; sorting makes equal sets give equal lists.
QStringList sortedList(const QSet<QString>& set) {
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

std::optional<double> finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

QMap<QString, RemoteButtonPosition> finitePositions(const QMap<QString, RemoteButtonPosition>& positions) {
    const auto isFinite = [](const RemoteButtonPosition& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    // An unchanged map is returned as a cheap shared copy; only a map with a bad coordinate is
    // rebuilt.
    if (std::all_of(positions.cbegin(), positions.cend(), isFinite)) return positions;
    QMap<QString, RemoteButtonPosition> finite;
    for (auto it = positions.begin(); it != positions.end(); ++it)
        if (std::isfinite(it->x) && std::isfinite(it->y)) finite.insert(it.key(), it.value());
    return finite;
}

}  // namespace SettingsFieldValue
