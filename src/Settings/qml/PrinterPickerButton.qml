pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// PrinterPickerButton(role:card:): the role's printer name (or "No printer
// selected") and a menu, "Choose" or "Change", with "Refresh" and the
// printers found; a pick sets the role's printer in the printer store
// (PrinterPickerButtonModel decides every text). The card look, "AirPrint"
// over the name with an outlined "Change" capsule, is outlined itself and
// has no fill; the plain row is drawn on its owner's background.
Item {
    id: picker
    objectName: "printerPickerButton"
    property string role: "main"
    property bool card: false
    // The plain look's texts on a light owner (white and the secondary text
    // colour on the dark ones).
    property color plainNameColor: Brand.white
    property color plainMutedColor: Brand.textSecondary
    property alias model: pickerModel

    implicitWidth: picker.card ? cardRow.implicitWidth + 36 : plainRow.implicitWidth
    implicitHeight: picker.card ? cardRow.implicitHeight + 32 : plainRow.implicitHeight

    PrinterPickerButtonModel {
        id: pickerModel
        role: picker.role
    }

    // --- The card look
    Rectangle {
        objectName: "printerPickerCardFrame"
        visible: picker.card
        anchors.fill: parent
        radius: 20
        color: "transparent"
        border.width: 1
        border.color: EventUI.line
    }
    RowLayout {
        id: cardRow
        visible: picker.card
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 16
        anchors.bottomMargin: 16

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            Text {
                text: "AirPrint"
                textFormat: Text.PlainText
                font: Fonts.materialM(15, Font.Bold)
                color: EventUI.ink
            }
            Text {
                objectName: "printerPickerCardName"
                Layout.fillWidth: true
                text: pickerModel.printerName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.materialM(13, Font.Medium)
                color: EventUI.mute
            }
        }
        Rectangle {
            id: cardMenuButton
            objectName: "printerPickerCardMenu"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: cardLabel.implicitWidth + 40
            implicitHeight: 38
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: SettingsForm.outline
            Text {
                id: cardLabel
                anchors.centerIn: parent
                text: pickerModel.menuLabel
                textFormat: Text.PlainText
                font: Fonts.lexend(13, Font.DemiBold)
                color: EventUI.ink
            }
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: picker.openMenu(cardMenuButton)
            }
        }
    }

    // --- The plain look
    RowLayout {
        id: plainRow
        visible: !picker.card
        anchors.fill: parent
        spacing: 10

        SymbolImage {
            Layout.alignment: Qt.AlignVCenter
            name: "printer.fill"
            color: picker.plainMutedColor
            size: 16
        }
        Text {
            objectName: "printerPickerName"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: pickerModel.printerName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: pickerModel.hasPrinter ? picker.plainNameColor : picker.plainMutedColor
            font: Fonts.brandBody
        }
        Rectangle {
            id: plainMenuButton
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
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: picker.openMenu(plainMenuButton)
            }
        }
    }

    // Opens the menu under its button, its trailing edge on the button's, so
    // that it opens inward; the margins keep all of it inside the window.
    function openMenu(button: Item) {
        menu.popup(button, button.width - menu.width, button.height + 4)
    }

    // The same menu for both looks.
    Menu {
        id: menu
        objectName: "printerPickerMenu"
        margins: 8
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
                id: entry
                required property string modelData
                objectName: "printerPickerEntry"
                text: entry.modelData
                // A queue's name is drawn as it is, never as markup.
                contentItem: Text {
                    leftPadding: entry.leftPadding
                    text: entry.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    font: entry.font
                    color: entry.palette.windowText
                }
                onTriggered: pickerModel.pick(entry.modelData)
            }
        }
    }
}
