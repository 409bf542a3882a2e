#pragma once

#include <QImage>
#include <QVariantMap>

class QQmlEngine;

// Draws the printed status page, PrinterStatusCardView: 600 × 900 points at
// scale 2, so 1200 × 1800 pixels, through a window that is never shown
// where the render loop can draw hidden windows (offscreen, the basic loop);
// otherwise the window is shown outside the desktop for its first frame
// (at most 3 s, user input held back meanwhile).
// `fields` are the view's properties (see
// EventPrintingSettingsTabModel::statusPageFields). A null image when the
// view cannot be made or grabbed. GUI thread.
namespace PrinterStatusPageRenderer {

inline constexpr int pageWidth = 600;
inline constexpr int pageHeight = 900;
inline constexpr int scale = 2;

QImage render(QQmlEngine* engine, const QVariantMap& fields);

}  // namespace PrinterStatusPageRenderer
