import QtQuick
import Vorquillane

// The frosted-glass pill behind floating labels and button rows of the guest
// screens. It takes the frame of its content (which the caller pads and sizes)
// and adds nothing else: the material behind, a white sheen over it that lets
// taps through, and a thin white rim.
Item {
    id: capsule
    default property alias content: holder.data
    readonly property real cornerRadius: Math.min(width, height) / 2

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    UltraThinMaterial {
        objectName: "capsuleMaterial"
        anchors.fill: parent
        radius: capsule.cornerRadius
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    // Sheen and rim in one shape; a plain rectangle takes no taps.
    Rectangle {
        objectName: "capsuleSheen"
        anchors.fill: parent
        radius: capsule.cornerRadius
        color: Qt.rgba(1, 1, 1, 0.16)
        border.color: Qt.rgba(1, 1, 1, 0.28)
        border.width: 1
    }
}
