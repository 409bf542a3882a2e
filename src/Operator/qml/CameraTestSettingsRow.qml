pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The camera test's row of eight tiles (116 × 112, 10 apart, 20 from the
// sides), scrolling sideways when the sheet is narrower than the row: USB
// camera, live mirroring, output mirroring, then shutter, ISO, exposure,
// zoom and white balance. The mirror menu and the shutter and ISO pickers
// open as popovers under their tiles.
Flickable {
    id: row
    objectName: "cameraTestSettingsRow"
    required property CameraTestModel model

    implicitHeight: 112
    contentWidth: tiles.implicitWidth + 40
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    readonly property bool light: DeviceIdiom.macLightPalette

    component ToggleTile: AbstractButton {
        id: toggle
        property string symbol
        property string badge
        property bool isOn
        property string title
        implicitWidth: 116
        implicitHeight: 112
        background: Rectangle {
            radius: 14
            color: Qt.rgba(0.97, 0.97, 0.97, 1)
        }
        contentItem: Item {
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 6
                SymbolImage {
                    Layout.alignment: Qt.AlignHCenter
                    name: toggle.symbol
                    size: 20
                    color: toggle.isOn ? Vorquil.gold : Vorquil.inkSoft
                }
                Text {
                    objectName: "tileBadge"
                    Layout.alignment: Qt.AlignHCenter
                    textFormat: Text.PlainText
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 3
                    bottomPadding: 3
                    text: toggle.badge
                    color: toggle.isOn ? "white" : Vorquil.inkSoft
                    font: Fonts.vorquil(10, Font.Bold)
                    Rectangle {
                        z: -1
                        anchors.fill: parent
                        radius: height / 2
                        color: toggle.isOn ? Vorquil.gold : Qt.rgba(0.56, 0.56, 0.58, 0.15)
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 100
                    text: toggle.title
                    color: Vorquil.inkSoft
                    font: Fonts.vorquil(10, Font.Medium)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                }
            }
        }
    }

    component ValueTile: AbstractButton {
        id: valueTile
        property string value
        property string title
        implicitWidth: 116
        implicitHeight: 112
        background: Rectangle {
            radius: 14
            color: Qt.rgba(0.97, 0.97, 0.97, 1)
        }
        contentItem: Item {
            ColumnLayout {
                anchors.centerIn: parent
                width: 108
                spacing: 6
                Text {
                    textFormat: Text.PlainText
                    objectName: "tileValue"
                    Layout.fillWidth: true
                    text: valueTile.value
                    color: Vorquil.gold
                    font: Fonts.vorquilDisplay(18, Font.Bold)
                    horizontalAlignment: Text.AlignHCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPointSize: 13
                    minimumPixelSize: 12
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: valueTile.title
                    color: Vorquil.inkSoft
                    font: Fonts.vorquil(10, Font.Medium)
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }

    Row {
        id: tiles
        x: 20
        spacing: 10

        ToggleTile {
            objectName: "usbTile"
            symbol: "cable.connector"
            badge: row.model.usbBadge
            isOn: row.model.usbOn
            title: qsTr("Use USB Camera")
            onClicked: row.model.clickUsbTile()
        }
        ToggleTile {
            id: mirrorTile
            objectName: "liveMirrorTile"
            symbol: "rectangle.portrait.and.arrow.forward"
            badge: row.model.liveMirrorBadge
            isOn: row.model.liveMirrored
            title: qsTr("Liveview Mirroring")
            onClicked: row.model.clickLiveMirrorTile()

            CameraTestPopover {
                objectName: "mirrorMenu"
                open: row.model.showMirrorMenu
                onClosedByUser: row.model.showMirrorMenu = false
                boxWidth: 300
                Column {
                    width: 300
                    Repeater {
                        model: [qsTr("No mirroring"), qsTr("Mirror camera feed"), qsTr("Mirror feed + template preview")]
                        Column {
                            id: mirrorRow
                            required property string modelData
                            required property int index
                            readonly property bool checked: { row.model.liveMirrored; return row.model.mirrorRowChecked(mirrorRow.index) }
                            width: 300
                            Rectangle {
                                visible: mirrorRow.index > 0
                                width: parent.width
                                height: 1
                                color: Qt.rgba(0, 0, 0, 0.1)
                            }
                            AbstractButton {
                                objectName: "mirrorRow" + mirrorRow.index
                                width: 300
                                implicitHeight: 50
                                onClicked: row.model.chooseMirrorRow(mirrorRow.index)
                                background: Item {}
                                contentItem: Item {
                                    Text {
                                        textFormat: Text.PlainText
                                        x: 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: mirrorRow.modelData
                                        color: Vorquil.ink
                                        font: Fonts.vorquil(14, mirrorRow.checked ? Font.Bold : Font.Normal)
                                    }
                                    SymbolImage {
                                        anchors.right: parent.right
                                        anchors.rightMargin: 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: mirrorRow.checked
                                        name: "checkmark"
                                        size: 14
                                        color: Vorquil.navy
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        ToggleTile {
            objectName: "outputMirrorTile"
            symbol: "rectangle.on.rectangle"
            badge: row.model.outputMirrorBadge
            isOn: row.model.outputMirrored
            title: qsTr("Output Mirroring")
            onClicked: row.model.clickOutputMirrorTile()
        }
        ValueTile {
            objectName: "shutterTile"
            value: row.model.shutterText
            title: qsTr("Shutter")
            onClicked: row.model.clickShutterTile()
            CameraTestPopover {
                objectName: "shutterPopover"
                open: row.model.showShutterPicker
                onClosedByUser: row.model.showShutterPicker = false
                boxWidth: 260
                CameraTestPicker {
                    label: qsTr("Shutter")
                    choices: row.model.shutterChoices
                    prefix: "1/"
                    selection: row.model.shutterSelection
                    onPicked: value => row.model.shutterSelection = value
                }
            }
        }
        ValueTile {
            objectName: "isoTile"
            value: row.model.isoText
            title: qsTr("ISO")
            onClicked: row.model.clickIsoTile()
            CameraTestPopover {
                objectName: "isoPopover"
                open: row.model.showISOPicker
                onClosedByUser: row.model.showISOPicker = false
                boxWidth: 260
                CameraTestPicker {
                    label: qsTr("ISO")
                    choices: row.model.isoChoices
                    selection: row.model.isoSelection
                    onPicked: value => row.model.isoSelection = value
                }
            }
        }
        ValueTile {
            objectName: "exposureTile"
            value: row.model.exposureText
            title: qsTr("Exposure")
            onClicked: row.model.openExposurePanel()
        }
        ValueTile {
            objectName: "zoomTile"
            value: row.model.zoomText
            title: qsTr("Zoom")
            onClicked: row.model.openZoomPanel()
        }
        ValueTile {
            objectName: "whiteBalanceTile"
            value: row.model.whiteBalanceText
            title: qsTr("White Balance")
            onClicked: row.model.openWhiteBalancePanel()
        }
    }
}
