import QtQuick
import QtQuick.Controls
import Vorquillane

// The filled capsule of the launch buttons ("Launch Event", "Start Event"):
// the text semibold at `fontSize`, full width, `inset` above and below, on a
// navy capsule; white text on the light palette's dark fill, dark text on
// the dark palette's white fill.
AbstractButton {
    id: button
    property real fontSize: 15
    property real inset: 13

    implicitHeight: contentItem.implicitHeight + 2 * button.inset
    padding: 0
    hoverEnabled: false
    opacity: enabled ? (down ? 0.8 : 1) : 0.4

    background: Rectangle {
        radius: height / 2
        color: Vorquil.navy
    }
    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Vorquil.onNavy
        font: Fonts.vorquil(button.fontSize, Font.DemiBold)
    }
}
