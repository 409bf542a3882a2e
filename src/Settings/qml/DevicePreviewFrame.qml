// Loaded components here reach their outer ids: Qt 6.4 refuses to run this
// file's Loaders as bound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The framed preview: in the side card the screen alone with rounded
// corners; for a mirror booth the cabinet around it; otherwise the device
// picture over the screen, the screen 0.7 % of the picture's width larger on
// every side than the device's screen hole so its edge runs under the bezel
// (whose cut-out rounds its corners). The caller sizes it to the model's
// aspect ratio. Only the form in use is made.
Item {
    id: frame
    required property DevicePreviewPanelModel model
    property bool macCard: false
    // The colour around the device.
    property color pageColor: "white"

    readonly property real overscan: 0.007 * frame.width

    Loader {
        anchors.fill: parent
        active: frame.macCard
        sourceComponent: Item {
            objectName: "sideCardScreen"
            DevicePreviewScreen {
                anchors.fill: parent
                model: frame.model
            }
            RoundedCornerMask {
                cornerRadius: 18
                maskColor: "white"
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: !frame.macCard && frame.model.isMirror
        sourceComponent: MirrorBoothFrame {
            objectName: "mirrorFrame"
            landscape: frame.model.mirrorLandscape
            DevicePreviewScreen {
                anchors.fill: parent
                model: frame.model
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: !frame.macCard && !frame.model.isMirror
        sourceComponent: Item {
            Item {
                objectName: "deviceScreenArea"
                x: frame.width * frame.model.screenFraction.x - frame.overscan
                y: frame.height * frame.model.screenFraction.y - frame.overscan
                width: frame.width * frame.model.screenFraction.width + 2 * frame.overscan
                height: frame.height * frame.model.screenFraction.height + 2 * frame.overscan
                DevicePreviewScreen {
                    objectName: "deviceScreen"
                    anchors.fill: parent
                    model: frame.model
                }
                // The bezel covers the mask's inner part; its outer part
                // matches the page around the device.
                RoundedCornerMask {
                    cornerRadius: frame.width * frame.model.screenCornerFraction + frame.overscan
                    maskColor: frame.pageColor
                }
            }
            DeviceFrameView {
                objectName: "deviceFrame"
                anchors.fill: parent
                enabled: false
                deviceId: frame.model.deviceId
                landscape: frame.model.frameLandscape
            }
        }
    }
}
