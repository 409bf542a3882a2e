#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// Numbers as an operator types and reads them in an editing field, in the
// separators of a locale (the default locale unless one is given).

// Grouped, with at most three fraction digits and no trailing zeros:
// 1234.5678 → "1,234.568" in en_US, "1.234,568" in de_DE; 20 → "20".
// Negative zero reads "0".
QString localeNumberText(double value, const QLocale& locale = QLocale());

// The number in `text` (blanks around it ignored; grouping optional), or
// none when it does not read as a finite number in that locale:
// "inf", "nan" and overflowing exponents are refused.
std::optional<double> localeNumberFromText(QStringView text, const QLocale& locale = QLocale());

// A whole number with the locale's digit grouping: 20000 → "20,000".
QString localeWholeNumberText(qint64 value, const QLocale& locale = QLocale());

// A whole number typed with or without grouping; none for fractions and
// anything that does not read as a number.
std::optional<qint64> localeWholeNumberFromText(QStringView text, const QLocale& locale = QLocale());
