pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Vorquillane

// ReadyToStartOverlay(viewModel:): the gate before the countdown, over the
// live picture. The tap gate dims the picture and says "Ready?"; the
// hands-free gate dims it further and asks for a wave, with the wave
// detector armed while it shows. A tap anywhere (or a wave) starts the
// countdown; the glass back button at the top left abandons the session.
// The form follows the event's hands-free setting while shown.
Item {
    id: root
    property BoothViewModel viewModel

    ReadyToStartOverlayModel {
        id: screenModel
        viewModel: root.viewModel
    }

    Component.onCompleted: screenModel.appear()
    Component.onDestruction: screenModel.disappear()

    // One gate at a time; a change of the setting swaps them.
    Repeater {
        objectName: "tapGateHolder"
        model: screenModel.handsFree ? 0 : 1
        Item {
            objectName: "tapGate"
            anchors.fill: parent
            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.34)
            }
            TapHandler {
                onTapped: screenModel.tapGateTapped()
            }
            Column {
                anchors.centerIn: parent
                width: Math.max(0, parent.width - 88)
                spacing: 0

                Text {
                    textFormat: Text.PlainText
                    objectName: "readyTitle"
                    width: parent.width
                    text: "Ready?"
                    font: Fonts.tracked(Fonts.lexend(124, Font.Bold), -3.5)
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "reshootLine"
                    visible: screenModel.isReshoot
                    width: parent.width
                    topPadding: 14
                    text: screenModel.reshootLine
                    font.pixelSize: 22
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.85)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
                Item {
                    width: parent.width
                    height: 44
                }
                Rectangle {
                    objectName: "touchToStart"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: touchLabel.implicitWidth + 108
                    height: 76
                    radius: height / 2
                    color: "white"
                    Text {
                        textFormat: Text.PlainText
                        id: touchLabel
                        anchors.centerIn: parent
                        text: "Touch to start"
                        font: Fonts.lexend(24, Font.DemiBold)
                        color: Brand.black
                    }
                }
            }
        }
    }

    Repeater {
        objectName: "handsFreeGateHolder"
        model: screenModel.handsFree ? 1 : 0
        Item {
            objectName: "handsFreeGate"
            anchors.fill: parent
            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.76)
            }
            TapHandler {
                onTapped: screenModel.handsFreeGateTapped()
            }
            Column {
                anchors.centerIn: parent
                width: Math.max(0, parent.width - 88)
                spacing: 0

                Item {
                    objectName: "handBadge"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 226
                    height: 226
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: Qt.rgba(1, 1, 1, 0.08)
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 190
                        height: 190
                        radius: width / 2
                        color: "transparent"
                        border.color: Qt.rgba(1, 1, 1, 0.5)
                        border.width: 3
                    }
                    EventIconView {
                        id: waveHand
                        objectName: "waveHand"
                        anchors.centerIn: parent
                        name: "hand"
                        size: 92
                        color: "white"
                        weight: 1.5
                        transform: Rotation {
                            id: rocking
                            origin.x: 46
                            origin.y: 92
                            angle: -14
                        }
                        // Rocks between -14 and +14 degrees about its bottom
                        // centre, easing in and out over 0.6 s each way,
                        // while the hand is shown.
                        SequentialAnimation {
                            running: waveHand.visible
                            loops: Animation.Infinite
                            NumberAnimation {
                                target: rocking
                                property: "angle"
                                from: -14
                                to: 14
                                duration: 600
                                easing.type: Easing.Bezier
                                easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                            }
                            NumberAnimation {
                                target: rocking
                                property: "angle"
                                from: 14
                                to: -14
                                duration: 600
                                easing.type: Easing.Bezier
                                easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                            }
                        }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "waveTitle"
                    width: parent.width
                    topPadding: 46
                    text: "Wave your hand"
                    font: Fonts.tracked(Fonts.lexend(74, Font.Bold), -2)
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "waveSubtitle"
                    width: parent.width
                    topPadding: 16
                    text: "when you are ready to start the photo booth"
                    font.pixelSize: 24
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.85)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
                Item {
                    width: parent.width
                    height: 40
                }
                Rectangle {
                    objectName: "orTapToStart"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: tapLabel.implicitWidth + 80
                    height: 64
                    radius: height / 2
                    color: "transparent"
                    border.color: Qt.rgba(1, 1, 1, 0.5)
                    border.width: 1
                    Text {
                        textFormat: Text.PlainText
                        id: tapLabel
                        anchors.centerIn: parent
                        text: "or tap to start"
                        font: Fonts.lexend(19, Font.DemiBold)
                        color: "white"
                    }
                }
            }
        }
    }

    T.AbstractButton {
        objectName: "backButton"
        x: 32
        y: 32
        implicitWidth: 56
        implicitHeight: 56
        Accessible.name: screenModel.backLabel
        onClicked: screenModel.back()
        contentItem: BoothGlassCircle {
            icon: "back"
        }
    }
}
