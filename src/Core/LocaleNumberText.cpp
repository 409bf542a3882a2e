/*
 * Converts numbers to a locale's text and back. Writing rounds first and then trims the fraction;
 * reading trims blanks and leaves grouping and separators to QLocale, giving no value when it
 * reports failure.
 */
#include "LocaleNumberText.h"

#include <cmath>

QString localeNumberText(double value, const QLocale& locale) {
    if (!std::isfinite(value)) return locale.toString(value);
    // Rounded to the three digits shown first, so that -0.0001 reads "0".
    double shown = std::round(value * 1000.0) / 1000.0;
    if (!std::isfinite(shown)) shown = value;  // too large to scale: no fraction anyway
    // Negative zero compares equal to 0, so this replaces it with positive zero.
    if (shown == 0) shown = 0;                  // no "-0"
    QString text = locale.toString(shown, 'f', 3);
    const QString point = locale.decimalPoint();
    const qsizetype at = text.lastIndexOf(point);
    if (at >= 0) {
        qsizetype end = text.size();
        while (end > at + point.size() && text.at(end - 1) == locale.zeroDigit().at(0)) --end;
        // With no fraction digit left the separator goes too: "20.000" has it at 2, end falls from
        // 6 to 3, and the cut is made at 2.
        if (end == at + point.size()) end = at;
        text.truncate(end);
    }
    return text;
}

std::optional<double> localeNumberFromText(QStringView text, const QLocale& locale) {
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString localeWholeNumberText(qint64 value, const QLocale& locale) { return locale.toString(value); }

std::optional<qint64> localeWholeNumberFromText(QStringView text, const QLocale& locale) {
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 value = locale.toLongLong(trimmed, &ok);
    if (!ok) return std::nullopt;
    return value;
}
