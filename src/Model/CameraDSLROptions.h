#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The exposure vocabularies a tethered camera is set with from the camera
// tab, in the order its lists show them. ISO, shutter speed and aperture
// texts are both what a field stores and what the list shows; white balance
// is (value, title) pairs. Every text here has a code in CanonEOSValues.
namespace CameraDSLROptions {

// (value, title) pairs, in list order.
using OptionList = QList<std::pair<QString, QString>>;

const QStringList& iso();           // 22 entries, "100" … "12800"
const QStringList& shutterSpeed();  // 53 entries, "Bulb", "30" … "1/4000"
const QStringList& aperture();      // 15 entries, always one decimal
const OptionList& whiteBalance();   // 6 pairs, "cloudy" first, then "auto"

}  // namespace CameraDSLROptions
