import QtQuick
import QtQuick.Dialogs
import Vorquillane

// ColorWell(color:): the colour well, a small swatch of `color` with no label
// of its own. A tap opens the colour dialog on that colour, without an
// opacity control, so only opaque colours can be picked; the chosen colour is
// reported by picked(color). Bind `color` to the caller's value and write it
// back in onPicked. A disabled well does not open.
Item {
    id: well
    property color color: "white"
    signal picked(color color)

    implicitWidth: 44
    implicitHeight: 24
    opacity: enabled ? 1 : 0.4

    Rectangle {
        objectName: "colorWellSwatch"
        anchors.fill: parent
        radius: 6
        color: well.color
        border.width: 1
        border.color: Brand.border
    }

    TapHandler {
        onTapped: {
            dialog.selectedColor = well.color
            dialog.open()
        }
    }

    ColorDialog {
        id: dialog
        onAccepted: well.picked(dialog.selectedColor)
    }
}
