/*
 * Formats a double by taking the shortest scientific digits from std::to_chars and placing the
 * decimal point itself. Sign, digits and exponent are split apart, laid out in plain or exponent
 * form, and the sign is put back last.
 */
#include "Core/DecimalText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

QString decimalText(double value) {
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // The shortest round-trip digits, as d.ddde±x.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string mantissa = scientific.substr(0, e);
    // Read from the text, not by comparing with zero, so -0.0 keeps its sign.
    const bool negative = mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;

    std::string text;
    if (exponent < -4 || exponent >= 16) {
        text = digits.substr(0, 1);
        text += '.';
        text += digits.size() > 1 ? digits.substr(1) : std::string("0");
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0 && digits.size() == 1)
            text.resize(1);   // "1e+16", not "1.0e+16"
        char exponentText[16];
        std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text += exponentText;
    } else if (exponent < 0) {
        // 0.00012 has digits "12" and exponent -4, so three zeros go after "0.".
        text = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else {
        // The number of digits before the point. 1500 has digits "15" and exponent 3, so it is
        // padded to four and gives "1500.0"; 12.25 has "1225" and exponent 1 and is split after
        // two.
        const size_t whole = size_t(exponent) + 1;
        if (digits.size() <= whole) {
            text = digits + std::string(whole - digits.size(), '0') + ".0";
        } else {
            text = digits.substr(0, whole) + "." + digits.substr(whole);
        }
    }
    return QString::fromLatin1(((negative ? "-" : "") + text).c_str());
}
