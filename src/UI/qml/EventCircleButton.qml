import QtQuick
import Vorquillane

// EventCircleButton(icon:size:fill:bordered:action:): the round icon button
// of the operator screens. A disc of `fill`, the catalogue icon at
// 0.46 × size in EventUI.ink (weight 1.8), and a 1-point rim inside the edge
// in EventUI.line when `bordered` (clear otherwise). A tap emits action().
Item {
    id: button
    property string icon
    property real size: 36
    property color fill: "white"
    property bool bordered: false
    signal action()

    implicitWidth: size
    implicitHeight: size

    TapHandler {
        onTapped: button.action()
    }

    Rectangle {
        objectName: "circleFill"
        anchors.centerIn: parent
        width: button.size
        height: button.size
        radius: button.size / 2
        color: button.fill
    }
    EventIconView {
        anchors.centerIn: parent
        name: button.icon
        size: 0.46 * button.size
        color: EventUI.ink
        weight: 1.8
    }
    Rectangle {
        objectName: "circleRim"
        anchors.centerIn: parent
        width: button.size
        height: button.size
        radius: button.size / 2
        color: "transparent"
        border.width: 1
        border.color: button.bordered ? EventUI.line : "transparent"
    }
}
