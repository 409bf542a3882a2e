import QtQuick
import Vorquillane

// The gallery button's round face, `size` across: the event's own image, the
// newest capture (ringed in white), or the gallery icon on frosted glass.
// Images are decoded off the GUI thread at the face's size; while one loads,
// or when it fails, the face is black at 15 % opacity.
Item {
    id: face
    // "custom", "capture" or "icon".
    property string kind: "icon"
    property url source
    property real size: 68

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        objectName: "faceShade"
        anchors.fill: parent
        visible: face.kind !== "icon"
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.15)
    }
    CircleImage {
        id: picture
        objectName: "faceImage"
        anchors.fill: parent
        visible: face.kind !== "icon"
        source: face.kind !== "icon" ? face.source : ""
    }
    Rectangle {
        objectName: "faceCaptureRim"
        anchors.fill: parent
        visible: face.kind === "capture"
        radius: width / 2
        color: "transparent"
        border.color: Qt.rgba(1, 1, 1, 0.6)
        border.width: 1.5
    }

    Item {
        objectName: "faceIcon"
        anchors.fill: parent
        visible: face.kind === "icon"
        UltraThinMaterial {
            anchors.fill: parent
            radius: width / 2
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(1, 1, 1, 0.1)
            border.color: Qt.rgba(1, 1, 1, 0.28)
            border.width: 1
        }
        SolarLinearIcon {
            anchors.centerIn: parent
            width: face.size * 0.42
            height: face.size * 0.42
            paths: SolarIconLibrary.galleryWideLinear
            color: Brand.white
        }
    }
}
