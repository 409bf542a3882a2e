import QtQuick
import Vorquillane

// BoothGlassCircle(icon:): the 56-point frosted disc of the guest overlays'
// back and close buttons. From back to front: the ultra-thin material in a
// circle, the catalogue icon at 24 points in white (weight 2), a white sheen
// at opacity 0.16 over the whole disc, and a 1-point rim inside the edge,
// white at opacity 0.28. It has no action: callers put it inside their own
// button; the sheen and rim take no taps. Other glass circles of the guest
// screens (phone-sized back buttons, steppers) give it their own frame and
// `iconSize`.
Item {
    id: disc
    property string icon
    property real iconSize: 24

    implicitWidth: 56
    implicitHeight: 56

    UltraThinMaterial {
        objectName: "circleMaterial"
        anchors.fill: parent
        radius: width / 2
    }
    EventIconView {
        anchors.centerIn: parent
        name: disc.icon
        size: disc.iconSize
        color: "white"
        weight: 2
    }
    Rectangle {
        objectName: "circleSheen"
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, 0.16)
        border.color: Qt.rgba(1, 1, 1, 0.28)
        border.width: 1
    }
}
