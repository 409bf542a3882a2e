pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The camera test: the live picture of a camera of its own (a spinner until
// it runs), the close button and the two status pills on top, the mirror and
// torch circles at the side, and the white bottom sheet with the mode
// picker, the eight settings tiles and the delay and test row (or one detail
// panel in their place). Over it: the countdown number, the REC badge, the
// camera's message, the output-mirroring alert and the result sheet. Every
// decision is the model's; the view starts the camera when shown and stops
// it when it goes.
Rectangle {
    id: screen
    objectName: "cameraTestView"
    signal close()

    property CameraTestModel model: CameraTestModel {}
    // Off for pictures of a fixed state.
    property bool autoStart: true
    readonly property bool light: DeviceIdiom.macLightPalette
    // The selected capsules and the test button stay dark on the white sheet.
    readonly property color selectedFill: Vorquil.cardInk

    color: "black"

    Component.onCompleted: if (screen.autoStart) screen.model.appear()
    Component.onDestruction: screen.model.disappear()

    // 2: the live picture, or the spinner.
    CameraPreviewView {
        objectName: "cameraTestPreview"
        anchors.fill: parent
        visible: screen.model.camera.isRunning
        session: screen.model.camera.isRunning ? screen.model.camera.session : null
        mirrored: screen.model.liveMirrored
    }
    BrandSpinner {
        objectName: "cameraTestSpinner"
        visible: !screen.model.camera.isRunning
        anchors.centerIn: parent
        color: "white"
        size: 46
        lineWidth: 5
    }

    // 3: the top row.
    RowLayout {
        objectName: "cameraTestTop"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 20
        AbstractButton {
            objectName: "cameraTestClose"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 44
            implicitHeight: 44
            onClicked: screen.close()
            background: Rectangle {
                radius: 22
                color: "white"
            }
            contentItem: Item {
                SymbolImage {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: 16
                    // Dark on the white circle in both palettes.
                    color: Vorquil.cardInk
                }
            }
        }
        Item { Layout.fillWidth: true }
        ColumnLayout {
            spacing: 8
            Repeater {
                model: [screen.model.externalPill, screen.model.usingPill]
                Rectangle {
                    id: pill
                    required property string modelData
                    required property int index
                    objectName: "statusPill" + pill.index
                    Layout.alignment: Qt.AlignRight
                    implicitWidth: pillText.implicitWidth + 28
                    implicitHeight: pillText.implicitHeight + 16
                    radius: height / 2
                    color: "white"
                    Text {
                        id: pillText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: pill.modelData
                        color: Vorquil.gold
                        font: Fonts.vorquil(12, Font.DemiBold)
                    }
                }
            }
        }
    }

    // 4: the side circles.
    Column {
        anchors.top: parent.top
        anchors.topMargin: 160
        anchors.right: parent.right
        anchors.rightMargin: 20
        spacing: 14
        Repeater {
            model: [
                { name: "mirror", symbol: "arrow.triangle.2.circlepath" },
                { name: "torch", symbol: screen.model.torchIcon }
            ]
            AbstractButton {
                id: circle
                required property var modelData
                objectName: circle.modelData.name + "Circle"
                implicitWidth: 44
                implicitHeight: 44
                onClicked: circle.modelData.name === "mirror" ? screen.model.toggleLiveMirrored() : screen.model.toggleTorch()
                background: Rectangle {
                    radius: 22
                    color: Qt.rgba(0, 0, 0, 0.45)
                }
                contentItem: Item {
                    SymbolImage {
                        anchors.centerIn: parent
                        name: circle.modelData.symbol
                        size: 18
                        color: "white"
                    }
                }
            }
        }
    }

    // 5: the bottom sheet.
    Rectangle {
        id: sheet
        objectName: "cameraTestSheet"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: sheetColumn.implicitHeight + 8 + 24
        color: "white"
        radius: 24
        // Square bottom corners: a white strip over the lower rounding.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 24
            color: "white"
        }

        ColumnLayout {
            id: sheetColumn
            y: 8
            width: parent.width
            spacing: 16

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 40
                implicitHeight: 5
                radius: 2.5
                color: Qt.rgba(0.5, 0.5, 0.5, 0.3)
            }

            CameraTestDetailPanel {
                visible: screen.model.detailPanelName !== ""
                Layout.fillWidth: true
                model: screen.model
            }

            // The mode picker.
            Rectangle {
                objectName: "modePicker"
                visible: screen.model.detailPanelName === ""
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: modes.implicitWidth + 8
                implicitHeight: modes.implicitHeight + 8
                radius: height / 2
                color: Qt.rgba(0.94, 0.94, 0.94, 1)
                Row {
                    id: modes
                    x: 4
                    y: 4
                    spacing: 4
                    Repeater {
                        model: screen.model.modeLabels
                        AbstractButton {
                            id: modeButton
                            required property string modelData
                            required property int index
                            readonly property bool selected: modeButton.index === screen.model.modeIndex
                            objectName: "mode" + modeButton.index
                            implicitWidth: implicitContentWidth + 32
                            implicitHeight: implicitContentHeight + 20
                            onClicked: screen.model.chooseMode(modeButton.index)
                            contentItem: Text {
                                textFormat: Text.PlainText
                                text: modeButton.modelData
                                color: modeButton.selected ? "white" : Vorquil.cardInk
                                font: Fonts.vorquil(13, Font.DemiBold)
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                radius: height / 2
                                color: modeButton.selected ? screen.selectedFill : "transparent"
                            }
                        }
                    }
                }
            }

            CameraTestSettingsRow {
                visible: screen.model.detailPanelName === ""
                Layout.fillWidth: true
                Layout.preferredHeight: 112
                model: screen.model
            }

            // The delay picker and the test button.
            RowLayout {
                objectName: "delayAndTestRow"
                visible: screen.model.detailPanelName === ""
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 10
                Rectangle {
                    implicitWidth: delays.implicitWidth + 8
                    implicitHeight: delays.implicitHeight + 8
                    radius: height / 2
                    color: Qt.rgba(0.94, 0.94, 0.94, 1)
                    Row {
                        id: delays
                        x: 4
                        y: 4
                        spacing: 4
                        Repeater {
                            model: screen.model.delayLabels
                            AbstractButton {
                                id: delayButton
                                required property string modelData
                                required property int index
                                readonly property bool selected: delayButton.index === screen.model.delayIndex
                                objectName: "delay" + delayButton.index
                                implicitWidth: implicitContentWidth + 24
                                implicitHeight: implicitContentHeight + 18
                                onClicked: screen.model.chooseDelay(delayButton.index)
                                contentItem: Text {
                                    textFormat: Text.PlainText
                                    text: delayButton.modelData
                                    color: delayButton.selected ? "white" : Vorquil.cardInk
                                    font: Fonts.vorquil(12, Font.DemiBold)
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                                background: Rectangle {
                                    radius: height / 2
                                    color: delayButton.selected ? screen.selectedFill : "transparent"
                                }
                            }
                        }
                    }
                }
                AbstractButton {
                    objectName: "testButton"
                    Layout.fillWidth: true
                    enabled: screen.model.testButtonEnabled
                    implicitHeight: implicitContentHeight + 26
                    onClicked: screen.model.runTest()
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: screen.model.testButtonTitle
                        color: "white"
                        font: Fonts.vorquil(15, Font.Bold)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: screen.selectedFill
                        opacity: parent.enabled ? 1 : 0.4
                    }
                }
            }
        }
    }

    // 6: the countdown number, at the top edge.
    Text {
        textFormat: Text.PlainText
        objectName: "countdownNumber"
        visible: screen.model.isCountingDown
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        text: screen.model.countdownValue
        color: "white"
        font: Fonts.system(96, Font.Bold)
        style: Text.Outline
        styleColor: Qt.rgba(0, 0, 0, 0.33)
    }

    // 7: the REC badge.
    Rectangle {
        objectName: "recBadge"
        visible: screen.model.camera.isRecording
        anchors.horizontalCenter: parent.horizontalCenter
        y: 76
        width: recRow.implicitWidth + 24
        height: recRow.implicitHeight + 12
        radius: height / 2
        color: Vorquil.red
        Row {
            id: recRow
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: "white"
            }
            Text {
                textFormat: Text.PlainText
                text: qsTr("REC")
                color: "white"
                font: Fonts.vorquil(12, Font.Bold)
            }
        }
    }

    // 8: the camera's message.
    Rectangle {
        objectName: "cameraBanner"
        opacity: screen.model.bannerMessage !== "" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 260
        width: Math.min(bannerText.implicitWidth + 36, parent.width - 80)
        height: bannerText.implicitHeight + 24
        radius: 14
        color: Qt.rgba(0, 0, 0, 0.85)
        Text {
            id: bannerText
            x: 18
            y: 12
            width: parent.width - 36
            text: screen.model.bannerMessage
            textFormat: Text.PlainText
            color: "white"
            font: Fonts.vorquil(13, Font.DemiBold)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    // The output-mirroring warning.
    Item {
        objectName: "outputMirrorAlert"
        anchors.fill: parent
        visible: screen.model.showOutputMirrorWarning
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
            MouseArea { anchors.fill: parent }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 320
            height: alertColumn.implicitHeight + 40
            radius: 14
            color: Vorquil.alertCard
            ColumnLayout {
                id: alertColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 12
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: qsTr("Text in your photos will appear backwards")
                    color: Vorquil.ink
                    font: Fonts.vorquil(15, Font.Bold)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: qsTr("If you turn this on, photos and videos will be mirrored. This means that any text on your guests' clothing or signs will be backwards.")
                    color: Vorquil.alertMessage
                    font: Fonts.vorquil(12, Font.Normal)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: [qsTr("Cancel"), qsTr("Continue")]
                        AbstractButton {
                            id: alertButton
                            required property string modelData
                            required property int index
                            objectName: alertButton.index === 0 ? "alertCancel" : "alertContinue"
                            Layout.fillWidth: true
                            implicitHeight: 34
                            onClicked: alertButton.index === 0 ? screen.model.cancelOutputMirroring()
                                                               : screen.model.continueOutputMirroring()
                            contentItem: Text {
                                textFormat: Text.PlainText
                                text: alertButton.modelData
                                color: alertButton.index === 1 ? "white" : Vorquil.ink
                                font: Fonts.vorquil(13, Font.DemiBold)
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                radius: 8
                                color: alertButton.index === 1 ? KitColors.systemBlue : Qt.rgba(0.5, 0.5, 0.5, 0.2)
                            }
                        }
                    }
                }
            }
        }
    }

    // The result sheet: a new one, with a new player, for each result.
    Repeater {
        model: screen.model.hasTestResult ? [screen.model.resultId] : []
        TestResultDisplay {
            objectName: "testResultSheet"
            width: screen.width
            height: screen.height
            tag: screen.model.resultTag
            photo: screen.model.resultPhoto
            videoURL: screen.model.resultVideoURL
            onDone: screen.model.closeResult()
            onFailed: screen.model.resultFailed()
        }
    }
}
