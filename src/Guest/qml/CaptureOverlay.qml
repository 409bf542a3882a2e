pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Vorquillane

// CaptureOverlay(viewModel:): over the live picture while shots are taken:
// the cancel button and, for several shots, the remaining-shots capsule; in
// the middle the countdown ring or the capture spinner; along the bottom, for
// several shots, one slot per shot. No background of its own.
// CaptureOverlayModel decides every text, size and choice.
Item {
    id: root
    objectName: "captureOverlay"
    property BoothViewModel viewModel: null

    CaptureOverlayModel {
        id: capture
        viewModel: root.viewModel
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            objectName: "captureTopBar"
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            Layout.topMargin: 32
            BoothGlassCircle {
                objectName: "cancelButton"
                icon: "x"
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
                Accessible.name: qsTr("Cancel")
                MouseArea {
                    anchors.fill: parent
                    onClicked: capture.cancel()
                }
            }
            Item { Layout.fillWidth: true }
            BoothGlassCapsule {
                objectName: "remainingCapsule"
                visible: capture.showsRemaining
                implicitWidth: remainingText.implicitWidth + 56
                implicitHeight: 56
                Text {
                    id: remainingText
                    anchors.centerIn: parent
                    text: capture.remainingLabel
                    textFormat: Text.PlainText
                    color: Brand.white
                    font: Fonts.lexend(18, Font.DemiBold)
                }
            }
        }

        Item {
            objectName: "captureCenter"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "captureSpinner"
                anchors.centerIn: parent
                spacing: 20
                visible: capture.center === CaptureOverlayModel.Spinner
                CapturingSpinnerView {
                    anchors.horizontalCenter: parent.horizontalCenter
                    diameter: 90
                    lineWidth: 8
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: capture.spinnerText
                    textFormat: Text.PlainText
                    color: Brand.white
                    font: Fonts.vorquil(16, Font.DemiBold)
                }
            }
            // A fresh ring for every value and after every spinner.
            Repeater {
                model: capture.ringModel
                CountdownRingView {
                    required property int modelData
                    objectName: "countdownRing"
                    anchors.centerIn: parent
                    value: modelData
                }
            }
        }

        Row {
            objectName: "shotStrip"
            visible: capture.showsStrip
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 44
            spacing: 10
            Repeater {
                model: capture.shotSlots
                Item {
                    id: shotSlot
                    objectName: "shotSlot"
                    required property var image
                    required property bool taken
                    required property int number
                    width: capture.slotWidth
                    height: capture.slotHeight

                    Rectangle {
                        anchors.fill: parent
                        radius: 18
                        visible: !shotSlot.taken
                        color: Qt.rgba(0, 0, 0, 0.25)
                    }
                    AspectFillImage {
                        anchors.fill: parent
                        radius: 18
                        visible: shotSlot.taken
                        image: shotSlot.image
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 18
                        visible: shotSlot.taken
                        color: "transparent"
                        border.width: 2
                        border.color: "white"
                    }
                    // A dashed outline costs the software renderer a new
                    // stroke on every frame of the picture behind; its layer
                    // is drawn once.
                    Shape {
                        anchors.fill: parent
                        visible: !shotSlot.taken
                        antialiasing: true
                        layer.enabled: GraphicsInfo.api === GraphicsInfo.Software
                        ShapePath {
                            strokeColor: Qt.rgba(1, 1, 1, 0.6)
                            strokeWidth: 2
                            strokeStyle: ShapePath.DashLine
                            dashPattern: [2, 2]
                            fillColor: "transparent"
                            PathSvg { path: KitShapes.roundedRectShape(shotSlot.width, shotSlot.height, 18, 1) }
                        }
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: !shotSlot.taken
                        text: Number(shotSlot.number).toString()
                        color: Qt.rgba(1, 1, 1, 0.7)
                        font: Fonts.lexend(22, Font.DemiBold)
                    }
                }
            }
        }
    }
}
