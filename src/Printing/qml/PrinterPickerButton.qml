pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// PrinterPickerButton(role:card:): the role's printer name (or "No printer
// selected") and a menu, "Choose" or "Change", with "Refresh" and the
// printers found; a pick sets the role's printer in the printer store.
// With `card` it draws its own Brand.surface card, else its owner frames it.
Rectangle {
    id: picker
    objectName: "printerPickerButton"
    property string role: "main"
    property bool card: false
    property alias model: pickerModel

    implicitWidth: row.implicitWidth + (card ? 28 : 0)
    implicitHeight: row.implicitHeight + (card ? 28 : 0)
    radius: 12
    color: card ? Brand.surface : "transparent"

    PrinterPickerButtonModel {
        id: pickerModel
        role: picker.role
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: picker.card ? 14 : 0
        spacing: 10

        SymbolImage {
            Layout.alignment: Qt.AlignVCenter
            name: "printer.fill"
            color: pickerModel.hasPrinter ? Brand.white : Brand.textSecondary
            size: 16
        }
        Text {
            objectName: "printerPickerName"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: pickerModel.printerName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: pickerModel.hasPrinter ? Brand.white : Brand.textSecondary
            font: Fonts.brandBody
        }
        Rectangle {
            objectName: "printerPickerMenuButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: menuLabel.implicitWidth + 28
            implicitHeight: menuLabel.implicitHeight + 12
            radius: height / 2
            color: Brand.surfaceElevated
            Text {
                id: menuLabel
                anchors.centerIn: parent
                text: pickerModel.menuLabel
                textFormat: Text.PlainText
                color: Brand.white
                font: Fonts.brandCaption
            }
            TapHandler {
                onTapped: menu.popup()
            }
            Menu {
                id: menu
                MenuItem {
                    text: pickerModel.refreshLabel
                    enabled: !pickerModel.isScanning
                    onTriggered: pickerModel.refresh()
                }
                MenuSeparator {}
                MenuItem {
                    visible: pickerModel.printers.length === 0
                    height: visible ? implicitHeight : 0
                    enabled: false
                    text: pickerModel.emptyLabel
                }
                Repeater {
                    model: pickerModel.printers
                    delegate: MenuItem {
                        required property string modelData
                        text: modelData
                        onTriggered: pickerModel.pick(modelData)
                    }
                }
            }
        }
    }
}
