pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// One template's paper row: name, size, and a menu button with the current
// choice; the menu lists the row's items (value "" is the default).
Rectangle {
    id: paperRow
    property var row: ({})
    signal picked(string value)
    readonly property bool light: DeviceIdiom.macLightPalette
    objectName: "templatePaperRow_" + (paperRow.row.id ?? "")
    height: 32 + 24
    radius: 10
    color: MaterialM.muted

    Row {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 24 - menuButton.width - 12
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - sizeText.implicitWidth - 8)
            text: paperRow.row.name ?? ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Fonts.brand(13, Font.DemiBold)
            color: Vorquil.ink
        }
        Text {
            id: sizeText
            anchors.verticalCenter: parent.verticalCenter
            text: paperRow.row.sizeText ?? ""
            textFormat: Text.PlainText
            font: Fonts.brand(11, Font.Normal)
            color: Vorquil.inkSoft
        }
    }
    Rectangle {
        id: menuButton
        objectName: "templatePaperMenuButton"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: menuRow.implicitWidth + 20
        height: 32
        radius: 8
        color: Vorquil.cream2
        Row {
            id: menuRow
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                objectName: "templatePaperCurrent"
                // At most about half the row; longer choices are elided.
                width: Math.min(implicitWidth, paperRow.width * 0.55 - 36)
                text: paperRow.row.currentText ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Fonts.brand(12, Font.Normal)
                color: Vorquil.ink
            }
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: 10
                color: Vorquil.inkSoft
            }
        }
        TapHandler {
            onTapped: paperMenu.popup()
        }
        Menu {
            id: paperMenu
            Repeater {
                model: paperRow.row.items ?? []
                delegate: MenuItem {
                    id: paperItem
                    required property var modelData
                    text: paperItem.modelData.title
                    onTriggered: paperRow.picked(paperItem.modelData.value)
                }
            }
        }
    }
}
