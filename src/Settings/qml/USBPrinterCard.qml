pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// The USB printer card: the companion app missing, or the printer's header
// with its pill or spinner, the ribbon count and gauge, the detail line or
// the not-found sentence, the app's settings and the two buttons. Every
// text is the model's; nothing here polls.
Column {
    id: usb
    required property EventPrintingSettingsTabModel tabModel
    width: parent ? parent.width : 0
    spacing: 16

    Rectangle {
        objectName: "usbCard"
        width: parent.width
        height: cardColumn.implicitHeight + 32
        radius: 14
        color: "white"
        border.width: 1
        border.color: EventUI.line

        Column {
            id: cardColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            // The companion app is missing.
            Column {
                visible: !usb.tabModel.usbInstalled
                width: parent.width
                spacing: 4
                Text {
                    objectName: "usbMissingTitle"
                    width: parent.width
                    text: qsTr("Vorquillane Printer is not installed on this computer")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.brand(15, Font.Bold)
                    color: EventUI.ink
                }
                Text {
                    width: parent.width
                    text: qsTr("Install the Vorquillane Printer app (a separate free app from Vorquillane), then come back here.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.brand(12.5, Font.Medium)
                    color: EventUI.mute
                }
            }

            Item {
                visible: usb.tabModel.usbInstalled
                width: parent.width
                height: 26
                Text {
                    objectName: "usbTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: usb.tabModel.usbTitle
                    textFormat: Text.PlainText
                    font: Fonts.brand(15, Font.Bold)
                    color: EventUI.ink
                }
                BrandSpinner {
                    objectName: "usbSpinner"
                    visible: usb.tabModel.isCheckingUSB
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    color: EventUI.ink
                    size: 16
                    lineWidth: 2
                }
                PrinterStatePill {
                    objectName: "usbPill"
                    visible: !usb.tabModel.isCheckingUSB && usb.tabModel.usbPill.length > 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: usb.tabModel.usbPill
                    good: usb.tabModel.usbConnected
                }
            }
            Column {
                objectName: "usbRibbon"
                visible: usb.tabModel.usbInstalled && usb.tabModel.usbShowsRibbon
                width: parent.width
                spacing: 4
                Item {
                    width: parent.width
                    height: ribbonLabel.implicitHeight
                    Text {
                        id: ribbonLabel
                        text: qsTr("Prints left on this ribbon")
                        textFormat: Text.PlainText
                        font: Fonts.brand(13, Font.DemiBold)
                        color: EventUI.mute
                    }
                    Text {
                        objectName: "usbRibbonCount"
                        anchors.right: parent.right
                        text: usb.tabModel.usbRibbonText
                        textFormat: Text.PlainText
                        font: Fonts.brand(13, Font.Bold)
                        color: usb.tabModel.usbRibbonLow ? Vorquil.red : EventUI.ink
                    }
                }
                PrinterLevelGauge {
                    fraction: usb.tabModel.usbRibbonFraction
                    low: usb.tabModel.usbRibbonLow
                }
            }
            Text {
                objectName: "usbDetailLine"
                visible: usb.tabModel.usbInstalled && usb.tabModel.usbDetailLine.length > 0
                width: parent.width
                text: usb.tabModel.usbDetailLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.brand(12.5, Font.Medium)
                color: EventUI.mute
            }
            Text {
                objectName: "usbNotFound"
                visible: usb.tabModel.usbInstalled && usb.tabModel.usbNotFoundText.length > 0
                width: parent.width
                text: usb.tabModel.usbNotFoundText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(12.5, Font.Medium)
                color: Vorquil.red
            }
            Rectangle {
                visible: usb.tabModel.usbInstalled
                width: parent.width
                height: 1
                color: EventUI.line
            }
            Repeater {
                model: usb.tabModel.usbInstalled ? usb.tabModel.usbSummaryRows : []
                delegate: Item {
                    id: summaryRow
                    required property var modelData
                    width: cardColumn.width
                    height: summaryLabel.implicitHeight
                    Text {
                        id: summaryLabel
                        text: summaryRow.modelData.label
                        textFormat: Text.PlainText
                        font: Fonts.brand(13, Font.DemiBold)
                        color: EventUI.mute
                    }
                    Text {
                        anchors.right: parent.right
                        width: Math.min(implicitWidth, parent.width - summaryLabel.implicitWidth - 12)
                        horizontalAlignment: Text.AlignRight
                        text: summaryRow.modelData.value
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Fonts.brand(13, Font.Bold)
                        color: EventUI.ink
                    }
                }
            }
            Text {
                visible: usb.tabModel.usbInstalled
                width: parent.width
                text: qsTr("One set of settings for every print on this computer. Change paper size, finish, quality and colour in the Vorquillane Printer app.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(11, Font.Normal)
                color: EventUI.mute
            }
        }
    }
    Row {
        visible: usb.tabModel.usbInstalled
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10
        MacOutline {
            objectName: "openPrinterAppButton"
            title: qsTr("Open Vorquillane Printer")
            buttonHeight: 38
            onActivated: usb.tabModel.openPrinterApp()
        }
        MacOutline {
            objectName: "checkPrinterButton"
            title: qsTr("Check printer")
            buttonHeight: 38
            onActivated: usb.tabModel.startUSBCheck()
        }
    }
}
