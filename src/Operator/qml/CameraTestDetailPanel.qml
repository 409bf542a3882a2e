pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The detail panel that takes the place of the bottom sheet's rows: the
// exposure or zoom slider panel, or the white balance panel. The panels sit
// on the sheet's white, so they keep their dark-on-white colours in either
// palette. Every slider change goes to the camera at once; "Done" closes.
ColumnLayout {
    id: panel
    objectName: "cameraTestDetailPanel"
    required property CameraTestModel model
    readonly property string kind: panel.model.detailPanelName

    spacing: 16

    component PanelButton: AbstractButton {
        id: button
        property string title
        property bool filled
        Layout.fillWidth: true
        implicitHeight: implicitContentHeight + 24
        contentItem: Text {
            textFormat: Text.PlainText
            text: button.title
            color: button.filled ? "white" : Vorquil.cardInk
            font: Fonts.vorquil(14, Font.DemiBold)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: height / 2
            color: button.filled ? Vorquil.cardInk : Qt.rgba(0.11, 0.11, 0.12, 0.1)
        }
    }

    component TintedSlider: Slider {
        id: slider
        property color tint: Vorquil.cardInk
        Layout.fillWidth: true
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Qt.rgba(0.5, 0.5, 0.5, 0.25)
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: slider.tint
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 22
            height: 22
            radius: 11
            color: "white"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.15)
        }
    }

    // Exposure or zoom.
    ColumnLayout {
        objectName: "sliderPanel"
        visible: panel.kind === "exposure" || panel.kind === "zoom"
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        spacing: 16
        RowLayout {
            Layout.fillWidth: true
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: panel.kind === "zoom" ? qsTr("Zoom") : qsTr("Exposure")
                color: Vorquil.cardInk
                font: Fonts.vorquilDisplay(20, Font.Bold)
            }
            Text {
                textFormat: Text.PlainText
                objectName: "sliderValue"
                text: panel.kind === "zoom" ? panel.model.zoomText : panel.model.exposureText
                color: Vorquil.cardInkSoft
                font: Fonts.vorquil(18, Font.DemiBold)
            }
        }
        TintedSlider {
            objectName: "detailSlider"
            from: panel.kind === "zoom" ? 1.0 : panel.model.exposureMinimum
            to: panel.kind === "zoom" ? panel.model.zoomMaximum : panel.model.exposureMaximum
            value: panel.kind === "zoom" ? panel.model.zoom : panel.model.exposureBias
            onMoved: panel.kind === "zoom" ? panel.model.slideZoom(value) : panel.model.slideExposure(value)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            PanelButton {
                objectName: "panelReset"
                title: panel.kind === "zoom" ? qsTr("Reset") : qsTr("Reset to Zero")
                onClicked: panel.kind === "zoom" ? panel.model.resetZoom() : panel.model.resetExposure()
            }
            PanelButton {
                objectName: "panelDone"
                title: qsTr("Done")
                filled: true
                onClicked: panel.model.closeDetailPanel()
            }
        }
    }

    // White balance.
    ColumnLayout {
        objectName: "whiteBalancePanel"
        visible: panel.kind === "whiteBalance"
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        spacing: 16
        RowLayout {
            Layout.fillWidth: true
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: qsTr("White Balance")
                color: Vorquil.cardInk
                font: Fonts.vorquilDisplay(20, Font.Bold)
            }
            Row {
                spacing: 4
                Repeater {
                    model: [qsTr("Auto"), qsTr("Custom")]
                    AbstractButton {
                        id: segment
                        required property string modelData
                        required property int index
                        readonly property bool selected: (segment.index === 0) === panel.model.wbAuto
                        objectName: segment.index === 0 ? "wbAuto" : "wbCustom"
                        implicitWidth: implicitContentWidth + 28
                        implicitHeight: implicitContentHeight + 14
                        onClicked: panel.model.chooseWhiteBalanceAuto(segment.index === 0)
                        contentItem: Text {
                            textFormat: Text.PlainText
                            text: segment.modelData
                            color: segment.selected ? "white" : Vorquil.cardInk
                            font: Fonts.vorquil(13, Font.DemiBold)
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: segment.selected ? Vorquil.cardInk : Qt.rgba(0.94, 0.94, 0.94, 1)
                        }
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: qsTr("Temperature")
                    color: Vorquil.cardInkSoft
                    font: Fonts.vorquil(13, Font.Normal)
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "wbTemperatureValue"
                    text: panel.model.wbTemperatureText + "K"
                    color: Vorquil.cardInk
                    font: Fonts.vorquil(13, Font.DemiBold)
                }
            }
            TintedSlider {
                objectName: "wbTemperatureSlider"
                from: 3000
                to: 8000
                enabled: !panel.model.wbAuto
                tint: panel.model.wbAuto ? KitColors.systemGray : Vorquil.cardInk
                value: panel.model.wbTemperature
                onMoved: panel.model.slideWbTemperature(value)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: qsTr("Tint")
                    color: Vorquil.cardInkSoft
                    font: Fonts.vorquil(13, Font.Normal)
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "wbTintValue"
                    text: panel.model.wbTintText
                    color: Vorquil.cardInk
                    font: Fonts.vorquil(13, Font.DemiBold)
                }
            }
            TintedSlider {
                objectName: "wbTintSlider"
                from: -50
                to: 50
                enabled: !panel.model.wbAuto
                tint: panel.model.wbAuto ? KitColors.systemGray : Vorquil.cardInk
                value: panel.model.wbTint
                onMoved: panel.model.slideWbTint(value)
            }
        }
        PanelButton {
            objectName: "wbDone"
            title: qsTr("Done")
            filled: true
            onClicked: panel.model.closeDetailPanel()
        }
    }
}
