pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// The context menu of an event's card or row: "Duplicate event" and the
// destructive "Delete event", neither asking first (a confirmation is the
// caller's). The events list adds "Edit info" above them.
Menu {
    id: menu
    property bool offersEditInfo: false
    signal editInfo
    signal duplicate
    signal remove

    component EntryItem: MenuItem {
        id: entryItem
        property string symbol
        property color tint: EventUI.ink
        contentItem: Row {
            spacing: 8
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                visible: entryItem.symbol !== ""
                name: entryItem.symbol
                size: 14
                color: entryItem.tint
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: entryItem.text
                font: Fonts.brand(13, Font.Medium)
                color: entryItem.tint
            }
        }
    }

    EntryItem {
        objectName: "editEventInfoItem"
        visible: menu.offersEditInfo
        height: visible ? implicitHeight : 0
        text: qsTr("Edit info")
        symbol: "pencil"
        onTriggered: menu.editInfo()
    }
    EntryItem {
        objectName: "duplicateEventItem"
        text: qsTr("Duplicate event")
        symbol: "doc.on.doc"
        onTriggered: menu.duplicate()
    }
    EntryItem {
        objectName: "deleteEventItem"
        text: qsTr("Delete event")
        symbol: "trash"
        tint: Vorquil.red
        onTriggered: menu.remove()
    }
}
