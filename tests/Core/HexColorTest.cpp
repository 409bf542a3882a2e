#include "Core/HexColor.h"

#include <gtest/gtest.h>

namespace {
QRgb rgbOf(const char* text) { return colorFromHex(QString::fromUtf8(text)).rgba(); }
}

TEST(HexColor, ReadsSixDigitsWithOrWithoutNumberSigns) {
    const QRgb accent = qRgb(0x23, 0x8B, 0xFC);
    for (const char* text : {"#238BFC", "238BFC", "##238BFC##", "#238bfc"}) EXPECT_EQ(rgbOf(text), accent) << text;
}

TEST(HexColor, MalformedTextGivesOpaqueWhiteOrScannedDigits) {
    const struct {
        const char* text;
        QRgb expected;
    } cases[] = {
        {"#FFF", qRgb(255, 255, 255)},
        {"#238BFC80", qRgb(255, 255, 255)},      // eight digits: alpha is never read
        {"", qRgb(255, 255, 255)},
        {"#", qRgb(255, 255, 255)},
        {"0ABCDG", qRgb(0x00, 0xAB, 0xCD)},        // the scanner stops at the letter
        {"zzzzzz", qRgb(0, 0, 0)},                 // no digits at all: black
        {"0x89AB", qRgb(0x00, 0x89, 0xAB)},
        {"238BFC ", qRgb(255, 255, 255)},          // seven characters
        {"#23#BFC", qRgb(0, 0, 0x23)},             // an inner # stays and stops the scan
        {"é38BFC", qRgb(0, 0, 0)},                 // six characters, first not a digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rgbOf(c.text), c.expected) << c.text;
        EXPECT_EQ(qAlpha(rgbOf(c.text)), 255) << c.text;
    }
}

TEST(HexColor, CountsUserPerceivedCharacters) {
    // "e" + combining acute accent is one character: five characters in all.
    EXPECT_EQ(colorFromHex(QStringLiteral("e\u0301ABCD")).rgba(), qRgb(255, 255, 255));
}

TEST(HexColor, WritesUpperCaseDigitsWithHalvesRoundedUp) {
    EXPECT_EQ(hexString(QColor(Qt::white)), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(hexString(QColor::fromRgbF(0.5f, 0.0f, 1.0f)), QStringLiteral("#8000FF"));
    EXPECT_EQ(hexString(colorFromHex(u"#238BFC")), QStringLiteral("#238BFC"));
    EXPECT_EQ(hexString(QColor::fromRgbF(1.5f, -0.2f, 0.0f)), QStringLiteral("#FF0000"));
    EXPECT_EQ(hexString(QColor()), QStringLiteral("#FFFFFF"));
}
