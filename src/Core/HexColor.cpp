/*
 * Converts between "#RRGGBB" text and QColor. Reading trims the "#" signs, checks the length,
 * scans one number and cuts it into three bytes; writing rounds each component back to a byte.
 * Neither direction reports an error: unusable input becomes white.
 */
#include "HexColor.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

// Counts characters as a reader sees them, so a letter with a combining accent is one. Empty text
// gives 0.
int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

int hexDigitValue(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    return -1;
}

// The longest run of hex digits after blanks and an optional 0x; 0 without digits.
quint64 scanHex(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    // The prefix is skipped only if a hex digit follows it; otherwise its "0" is read as a digit
    // and the scan stops at the "x".
    if (i + 1 < text.size() && text.at(i) == QLatin1Char('0') &&
        (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X')) &&
        i + 2 < text.size() && hexDigitValue(text.at(i + 2)) >= 0)
        i += 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text.at(i));
        if (digit < 0) break;
        value = (value << 4) | quint64(digit);
    }
    return value;
}

// Turns a 0...1 component into a byte: 0.5 gives 127.5, which rounds to 128, written as 80.
int channel(double component) {
    const double scaled = std::round(component * 255.0);   // halves away from zero
    return int(std::clamp(scaled, 0.0, 255.0));
}

}  // namespace

QColor colorFromHex(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char('#')) ++start;
    while (end > start && text.at(end - 1) == QLatin1Char('#')) --end;
    const QStringView rest = text.sliced(start, end - start);
    // Only the length decides on white, so "#FFF" is white. Six characters that are not all digits
    // still pass: "zzzzzz" scans as 0 and gives black, and "0x12AB" gives red 0, green 18, blue
    // 171.
    if (graphemeCount(rest.toString()) != 6) return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
    const quint64 number = scanHex(rest);
    const int red = int((number >> 16) & 0xFF);
    const int green = int((number >> 8) & 0xFF);
    const int blue = int(number & 0xFF);
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), 1.0f);
}

QString hexString(const QColor& color) {
    if (!color.isValid()) return QStringLiteral("#FFFFFF");
    // The colour may be held in another model such as HSV, so it is converted before its
    // components are read.
    const QColor rgb = color.toRgb();
    return QStringLiteral("#%1%2%3")
        .arg(channel(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}
