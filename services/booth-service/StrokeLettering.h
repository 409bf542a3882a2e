#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QStringView>

// Capital letters drawn as pen strokes, for the words on the demo's drawn
// pictures. The service runs without a GUI application, so it has no fonts;
// these few strokes stand in for them. Letters it has no strokes for are
// left out (a space keeps its width).
namespace StrokeLettering {

// The strokes of `text`, scaled to fit `box` with their proportions kept
// and centred in it. Stroke the path with a pen (round caps read best); it
// has nothing to fill.
QPainterPath lettered(QStringView text, const QRectF& box);

}  // namespace StrokeLettering
