import QtQuick
import Vorquillane

// The selected role's printer status: name and state pill (or spinner),
// queue and supply with its gauge, the marker message and model line, or
// the error, "No status yet." or nothing while loading; "Refresh" and,
// with a status, "Print status card". Absent without a printer.
Item {
    id: status
    required property EventPrintingSettingsTabModel tabModel
    visible: status.tabModel.statusCardShown
    width: parent ? parent.width : 0
    implicitHeight: visible ? statusColumn.implicitHeight + 36 : 0
    height: implicitHeight

    Rectangle {
        objectName: "printerStatusCard"
        anchors.fill: parent
        radius: 20
        color: "transparent"
        border.width: 1
        border.color: EventUI.line
    }
    Column {
        id: statusColumn
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 12

        Item {
            width: parent.width
            height: 26
            Text {
                objectName: "statusPrinterName"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 140
                text: status.tabModel.statusPrinterName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.brand(15, Font.Bold)
                color: EventUI.ink
            }
            PrinterStatePill {
                objectName: "statusPill"
                visible: status.tabModel.hasStatus
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: status.tabModel.statusPill
                good: status.tabModel.statusReady
            }
            BrandSpinner {
                objectName: "statusSpinner"
                visible: !status.tabModel.hasStatus && status.tabModel.isLoadingStatus
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                color: EventUI.ink
                size: 16
                lineWidth: 2
            }
        }
        Row {
            visible: status.tabModel.hasStatus
            spacing: 30
            Row {
                spacing: 4
                Text {
                    text: qsTr("Queue")
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.DemiBold)
                    color: EventUI.mute
                }
                Text {
                    objectName: "statusQueue"
                    text: status.tabModel.queueText
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.Bold)
                    color: EventUI.ink
                }
            }
            Row {
                visible: status.tabModel.supplyText.length > 0
                spacing: 4
                Text {
                    width: Math.min(implicitWidth, 240)
                    text: status.tabModel.supplyName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Fonts.brand(13, Font.DemiBold)
                    color: EventUI.mute
                }
                Text {
                    objectName: "statusSupply"
                    text: status.tabModel.supplyText
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.Bold)
                    color: status.tabModel.supplyLow ? Vorquil.red : EventUI.ink
                }
            }
        }
        PrinterLevelGauge {
            visible: status.tabModel.hasStatus && status.tabModel.supplyText.length > 0
            fraction: status.tabModel.supplyFraction
            low: status.tabModel.supplyLow
        }
        Text {
            visible: status.tabModel.hasStatus && status.tabModel.markerMessage.length > 0
            width: parent.width
            text: status.tabModel.markerMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font: Fonts.brand(13, Font.Medium)
            color: EventUI.ink
        }
        Text {
            objectName: "statusModelLine"
            visible: status.tabModel.hasStatus && status.tabModel.modelLine.length > 0
            width: parent.width
            text: status.tabModel.modelLine
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Fonts.brand(12.5, Font.Medium)
            color: EventUI.mute
        }
        Text {
            objectName: "statusBody"
            visible: status.tabModel.statusBodyText.length > 0
            width: parent.width
            text: status.tabModel.statusBodyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(12.5, Font.Medium)
            color: status.tabModel.statusBodyIsError ? Vorquil.red : EventUI.mute
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            MacOutline {
                objectName: "refreshStatusButton"
                title: qsTr("Refresh")
                buttonHeight: 36
                onActivated: status.tabModel.refreshStatus()
            }
            MacOutline {
                objectName: "printStatusCardButton"
                visible: status.tabModel.hasStatus
                title: qsTr("Print status card")
                buttonHeight: 36
                onActivated: status.tabModel.printStatusCard()
            }
        }
    }
}
