// The delegates use the file's inline LinkText; Qt 6.4 runs such instances
// as unbound components, so the lint of the row's id from them is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The photo-layout row: the chosen print templates as cards with "Edit" and
// "Remove", an empty line while there are none, and the picker of the
// account's own templates ("Add layout") with "Create new". Every action is
// the row model's; the screen that owns the model writes the choice.
Column {
    id: row
    property PhotoLayoutManagerRowModel model
    width: parent ? parent.width : 0
    spacing: 12

    Text {
        objectName: "layoutEmptyText"
        visible: row.model !== null && row.model.isEmpty
        width: row.width
        text: qsTr("No layouts chosen yet.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Medium)
        color: EventUI.mute
    }

    Flow {
        objectName: "layoutCards"
        width: row.width
        spacing: 12
        Repeater {
            model: row.model ? row.model.cards : []
            delegate: Rectangle {
                id: card
                required property var modelData
                objectName: "layoutCard_" + card.modelData.id
                width: 150
                height: 96
                radius: 14
                color: "white"
                border.width: 1
                border.color: EventUI.line
                Column {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 4
                    Text {
                        width: parent.width
                        text: card.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Fonts.brand(13, Font.DemiBold)
                        color: EventUI.ink
                    }
                    Text {
                        text: card.modelData.width + " \u00D7 " + card.modelData.height
                        textFormat: Text.PlainText
                        font: Fonts.brand(12, Font.Medium)
                        color: EventUI.mute
                    }
                    Row {
                        spacing: 12
                        topPadding: 8
                        LinkText {
                            visible: row.model !== null && row.model.canEdit
                            text: qsTr("Edit")
                            onActivated: row.model.edit(card.modelData.id)
                        }
                        LinkText {
                            text: qsTr("Remove")
                            onActivated: row.model.remove(card.modelData.id)
                        }
                    }
                }
            }
        }
    }

    Row {
        spacing: 10
        SettingsOutlineButton {
            objectName: "addLayoutButton"
            title: row.model !== null && row.model.pickerOpen ? qsTr("Close") : qsTr("Add layout")
            enabled: row.model !== null && !row.model.busy
            onClicked: row.model.pickerOpen = !row.model.pickerOpen
        }
        SettingsOutlineButton {
            objectName: "createLayoutButton"
            visible: row.model !== null && row.model.canCreate
            title: qsTr("Create new")
            onClicked: row.model.createNew()
        }
    }

    Column {
        objectName: "layoutPicker"
        visible: row.model !== null && row.model.pickerOpen
        width: row.width
        spacing: 6
        Repeater {
            model: row.model ? row.model.ownChoices : []
            delegate: LinkText {
                required property var modelData
                text: modelData.name
                onActivated: row.model.pickOwn(modelData.id)
            }
        }
    }

    Text {
        objectName: "layoutError"
        visible: row.model !== null && row.model.hasError
        width: row.width
        text: row.model ? row.model.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(12.5, Font.Medium)
        color: Vorquil.red
    }

    component LinkText: Text {
        id: link
        signal activated()
        textFormat: Text.PlainText
        font: Fonts.brand(12.5, Font.Bold)
        color: EventUI.ink
        TapHandler {
            onTapped: link.activated()
        }
    }
}
