import QtQuick
import Vorquillane

// The white disc with a dark line icon that tops the guest sub-screens, with a
// faint ring wholly outside the disc. PadIconCircle and PhoneShareIconCircle
// give it their measures; the frame is the disc, the ring lies beyond it.
Item {
    id: badge
    property string name
    property real diameter: 88
    property real iconSize: 38
    property real ringWidth: 8

    implicitWidth: diameter
    implicitHeight: diameter

    Rectangle {
        objectName: "iconCircleDisc"
        anchors.fill: parent
        radius: width / 2
        color: "white"
    }
    EventIconView {
        anchors.centerIn: parent
        name: badge.name
        size: badge.iconSize
        color: EventUI.ink
        weight: 1.7
    }
    Rectangle {
        objectName: "iconCircleRing"
        anchors.centerIn: parent
        width: badge.diameter + 2 * badge.ringWidth
        height: width
        radius: width / 2
        color: "transparent"
        border.color: Qt.rgba(1, 1, 1, 0.14)
        border.width: badge.ringWidth
    }
}
