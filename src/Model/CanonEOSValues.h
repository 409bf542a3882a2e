#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// The camera vendor's codes for the exposure settings an operator picks, by
// the exact texts the event's settings hold: ISO ("100" to "12800" in third
// stops), shutter speed ("Bulb", "30" down to "0.3" seconds, then "1/4" to
// "1/4000"), aperture ("4.5" to "22.0", always one decimal) and white balance
// ("auto", "daylight", "cloudy", "tungsten", "whiteFluorescent", "shade").
// A text missing from a table has no code. The tables are made on first use
// and never change; any thread may read them.
namespace CanonEOSValues {

const QHash<QString, quint16>& iso();           // 22 entries
const QHash<QString, quint16>& shutterSpeed();  // 53 entries
const QHash<QString, quint16>& aperture();      // 15 entries
const QHash<QString, quint8>& whiteBalance();   // 6 entries

}  // namespace CanonEOSValues
