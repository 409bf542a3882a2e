pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// The routing block under the printer content: on the Secondary printer
// tab only a note; on the Main printer tab the per-template paper section
// of the role's method and the "Second printer" options. Every control
// writes one field of the event's record through the model.
Column {
    id: routing
    required property EventPrintingSettingsTabModel tabModel
    width: parent ? parent.width : 0
    spacing: 0

    Text {
        objectName: "routingSecondaryNote"
        visible: routing.tabModel.routingOnSecondaryTab
        width: parent.width
        text: qsTr("How this printer is used (backup, a copy of every print, or per template) is set on the Main printer tab, under \"Second printer\".")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Medium)
        color: EventUI.mute
    }
    Column {
        visible: !routing.tabModel.routingOnSecondaryTab
        width: parent.width
        spacing: 0
        Rectangle {
            width: parent.width
            height: 1
            color: EventUI.line
        }
        Column {
            objectName: "perTemplateSection"
            visible: routing.tabModel.usesUsbPrinter ? routing.tabModel.usbPerTemplateSectionShown
                                                      : routing.tabModel.perTemplateSectionShown
            width: parent.width
            spacing: 10
            topPadding: 12
            bottomPadding: 12
            SettingsToggleRow {
                objectName: "perTemplateToggle"
                width: parent.width
                title: qsTr("Choose the paper format per template")
                description: routing.tabModel.usesUsbPrinter
                             ? qsTr("Give each template its own paper size, for example 4x6 for one and 2x6 for another. Finish and quality stay as set in the Vorquillane Printer app.")
                             : undefined
                divider: true
                isOn: routing.tabModel.perTemplate
                onEdited: on => routing.tabModel.setPerTemplate(on)
            }
            Text {
                objectName: "usbPerTemplateText"
                visible: routing.tabModel.usesUsbPrinter && routing.tabModel.usbPerTemplateText.length > 0
                width: parent.width
                text: routing.tabModel.usbPerTemplateText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(12.5, Font.Medium)
                color: EventUI.mute
            }
            Repeater {
                model: routing.tabModel.templateRows
                delegate: TemplatePaperRow {
                    id: templateRow
                    required property var modelData
                    width: routing.width
                    row: templateRow.modelData
                    onPicked: value => routing.tabModel.setTemplateMedia(templateRow.modelData.id, value)
                }
            }
        }
        Column {
            objectName: "secondPrinterSection"
            width: parent.width
            spacing: 12
            topPadding: 12
            SettingsToggleRow {
                objectName: "secondPrinterToggle"
                width: parent.width
                title: qsTr("Second printer")
                description: qsTr("Use it as a backup, or print a copy on it.")
                isOn: routing.tabModel.secondaryEnabled
                onEdited: on => routing.tabModel.setSecondaryEnabled(on)
            }
            SettingsRadioList {
                objectName: "secondaryModeList"
                visible: routing.tabModel.secondaryEnabled
                width: parent.width
                value: routing.tabModel.secondaryMode
                options: routing.tabModel.secondaryModeOptions
                onEdited: value => routing.tabModel.setSecondaryMode(value)
            }
            Text {
                objectName: "missingSecondaryNote"
                visible: routing.tabModel.showsMissingSecondaryNote
                width: parent.width
                text: qsTr("No secondary printer is chosen yet — until you pick one under the Secondary printer tab, everything prints on the main printer.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(12.5, Font.Medium)
                color: Vorquil.red
            }
        }
    }
}
