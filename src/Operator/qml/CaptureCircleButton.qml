import QtQuick
import QtQuick.Controls
import Vorquillane

// The Captures tab's round icon button: the catalogue icon (19, ink, weight
// 1.8) centred in a white 40-point disc with a 1-point EventUI.line rim.
AbstractButton {
    id: button
    property string iconName

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: false

    background: Rectangle {
        radius: 20
        color: "white"
        border.width: 1
        border.color: EventUI.line
    }
    contentItem: Item {
        EventIconView {
            anchors.centerIn: parent
            name: button.iconName
            size: 19
            color: EventUI.ink
            weight: 1.8
        }
    }
}
