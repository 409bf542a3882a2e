#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

// Colours travel as "#RRGGBB" text everywhere: event records, live settings,
// settings bodies and the screens' fixed colours.

// Strips "#" from both ends and needs exactly six characters; the digits are
// read as the platform's hex scanner reads them (leading blanks, optional 0x,
// longest run of hex digits). Anything else gives opaque white; alpha is never read.
QColor colorFromHex(QStringView text);

// "#" and six upper-case hex digits; opacity is not written. Components outside
// 0...1 are clamped, since "#RRGGBB" cannot hold them.
QString hexString(const QColor& color);
