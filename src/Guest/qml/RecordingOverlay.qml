pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// RecordingOverlay(viewModel:): over the live picture while a clip is
// recorded: "Get ready" while a DSLR starts recording, "Processing…" while
// the clip is put together (both dimmed, with the loading column), else the
// recording pill at the top (dot, "Recording", the seconds left) and the
// progress bar along the bottom. RecordingOverlayModel decides the phase,
// the texts and the bar's length.
Item {
    id: root
    objectName: "recordingOverlay"
    property BoothViewModel viewModel: null

    RecordingOverlayModel {
        id: recording
        viewModel: root.viewModel
    }

    readonly property color recordRed: Qt.rgba(1.0, 0.23, 0.19, 1)

    Item {
        objectName: "recordingWait"
        anchors.fill: parent
        visible: recording.phase !== RecordingOverlayModel.Recording
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.5)
        }
        PadLoadingColumn {
            anchors.centerIn: parent
            width: parent.width
            title: recording.loadingTitle
            subtitle: recording.loadingSubtitle
        }
    }

    Item {
        objectName: "recordingDisplay"
        anchors.fill: parent
        visible: recording.phase === RecordingOverlayModel.Recording

        BoothGlassCapsule {
            objectName: "recordingPill"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 32
            implicitWidth: pillRow.implicitWidth + 64
            implicitHeight: 64
            width: implicitWidth
            height: implicitHeight
            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 14
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    Rectangle {
                        // The halo: a 6-point ring on a circle 6 points beyond the dot.
                        anchors.centerIn: parent
                        width: 28 + 6
                        height: 28 + 6
                        radius: width / 2
                        color: "transparent"
                        border.width: 6
                        border.color: Qt.rgba(1.0, 0.23, 0.19, 0.25)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: root.recordRed
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Recording")
                    color: Brand.white
                    font: Fonts.lexend(20, Font.DemiBold)
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1
                    height: 26
                    color: Qt.rgba(1, 1, 1, 0.35)
                }
                // Equal-width digits: every character in a cell as wide as
                // the font's widest digit.
                Row {
                    id: seconds
                    objectName: "secondsLeft"
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property font digitFont: Fonts.lexend(22, Font.Bold)
                    readonly property real cell: recording.digitCellWidth(digitFont)
                    Repeater {
                        model: recording.secondsText.split("")
                        Text {
                            textFormat: Text.PlainText
                            required property string modelData
                            width: modelData >= "0" && modelData <= "9" ? seconds.cell : implicitWidth
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            color: Brand.white
                            font: seconds.digitFont
                        }
                    }
                }
            }
        }

        Item {
            objectName: "recordingBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 32
            anchors.rightMargin: 32
            anchors.bottomMargin: 32
            height: 6
            Rectangle {
                anchors.fill: parent
                radius: 3
                color: Qt.rgba(1, 1, 1, 0.25)
            }
            Rectangle {
                objectName: "recordingBarFill"
                height: parent.height
                radius: 3
                color: Brand.white
                width: parent.width * recording.progress
                Behavior on width { NumberAnimation { duration: 1000; easing.type: Easing.Linear } }
            }
        }
    }
}
