import QtQuick
import Vorquillane

// The one field look of the settings forms and event sheets: a white box
// with a 1-point "#CFCFCF" hairline drawn inside its edge, behind a text
// field, dropdown trigger, text area, hex field or date field. The drawn
// radius is never below 14 (8 gives 14, 18 stays 18). `fallback` is taken
// and never drawn, so surfaces differing only in it look the same. The
// surface adds no size: put it behind the field (anchors.fill) and let the
// field's own padding and height decide the box.
Rectangle {
    property real requestedRadius: 18
    property color fallback: "transparent"

    radius: SettingsForm.surfaceRadius(requestedRadius)
    color: "white"
    border.color: SettingsForm.outline
    border.width: 1
}
