import QtQuick
import Vorquillane

// The rounded glass panel of the booth screens: the ultra-thin material in a
// rounded rectangle of `radius`, a white sheen at opacity 0.16 over it that
// lets taps through, and a 1-point white rim at opacity 0.28 inside its edge.
// It takes the frame its owner gives it; content goes between material and
// sheen.
Item {
    id: panel
    property real radius: 40
    default property alias content: holder.data

    UltraThinMaterial {
        objectName: "roundedMaterial"
        anchors.fill: parent
        radius: panel.radius
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        objectName: "roundedSheen"
        anchors.fill: parent
        radius: panel.radius
        color: Qt.rgba(1, 1, 1, 0.16)
        border.color: Qt.rgba(1, 1, 1, 0.28)
        border.width: 1
    }
}
