// The cards are the strip's delegates; Qt 6.4 runs them as unbound
// components, so the lint of their accesses to the row is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// PhotoLayoutManagerRow: the event's photo layouts. The "New layout" pill
// menu ("Choose a template" opens the layout picker sheet; "Create a new
// template" when the screen offers it), the row's error line, then the
// dashed "No layouts added yet" box or a strip of cards (174 × 224 on
// "#F5F5F5" with the layout's thumbnail, the edit and remove buttons, the
// name on up to two lines and "<w>×<h> · <n> photos"), and the hint once
// two or more layouts show. The row model decides; the screen that owns it
// writes the choice.
Column {
    id: row
    objectName: "photoLayoutManagerRow"
    property PhotoLayoutManagerRowModel model
    readonly property bool menuOpen: menu.open
    width: parent ? parent.width : 0
    spacing: 12
    z: menu.open ? 1 : 0

    PillMenuItem {
        id: createItem
        label: qsTr("Create a new template")
        systemImage: "square.and.pencil"
        onTriggered: row.model.createNew()
    }
    PillMenuItem {
        id: chooseItem
        label: qsTr("Choose a template")
        systemImage: "square.grid.2x2"
        onTriggered: row.model.chooseTemplate()
    }

    PillMenu {
        id: menu
        objectName: "layoutMenu"
        title: qsTr("New layout")
        icon: "plus.circle"
        items: row.model !== null && row.model.canCreate ? [chooseItem, createItem] : [chooseItem]
    }

    Text {
        objectName: "layoutError"
        visible: row.model !== null && row.model.hasError
        width: row.width
        text: row.model ? row.model.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(12.5, Font.DemiBold)
        color: Vorquil.red
    }

    LibraryRowEmptyBox {
        objectName: "layoutEmptyBox"
        visible: row.model === null || row.model.isEmpty
        width: row.width
        text: qsTr("No layouts added yet")
    }

    ListView {
        id: strip
        objectName: "layoutCards"
        visible: row.model !== null && !row.model.isEmpty
        width: row.width
        height: visible ? 224 + 16 + 4 + 34 + 4 + 16 + 4 : 0
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 2
        bottomMargin: 2
        model: row.model ? row.model.cards : null
        delegate: Column {
            id: card
            required property string templateId
            required property string name
            required property var templateValue
            required property bool strip
            required property string caption
            objectName: "layoutCard"
            width: 190
            spacing: 4

            Rectangle {
                objectName: "layoutCardBox"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 174 + 16
                height: 224 + 16
                radius: 16
                color: "transparent"
                border.width: 2
                border.color: EventUI.ink
                Rectangle {
                    objectName: "layoutCardThumb"
                    x: 8
                    y: 8
                    width: 174
                    height: 224
                    radius: 10
                    color: KitColors.tileFill
                    clip: true
                    LibraryThumb {
                        anchors.fill: parent
                        anchors.margins: 8
                        templateValue: card.templateValue
                        strip: card.strip
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 8
                        spacing: 6
                        LibraryRowCardButton {
                            objectName: "layoutEdit"
                            visible: row.model !== null && row.model.canEdit
                            symbol: "pencil"
                            tooltip: qsTr("Edit in the template editor")
                            onClicked: row.model.edit(card.templateId)
                        }
                        LibraryRowCardButton {
                            objectName: "layoutRemove"
                            symbol: "trash"
                            tooltip: qsTr("Remove layout")
                            onClicked: row.model.remove(card.templateId)
                        }
                    }
                }
            }
            Text {
                objectName: "layoutCardName"
                width: 190
                horizontalAlignment: Text.AlignHCenter
                text: card.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Fonts.brand(12, Font.DemiBold)
                color: EventUI.ink
            }
            Text {
                objectName: "layoutCardCaption"
                anchors.horizontalCenter: parent.horizontalCenter
                text: card.caption
                textFormat: Text.PlainText
                font: Fonts.brand(10.5, Font.Normal)
                color: EventUI.mute
            }
        }
    }

    Text {
        objectName: "layoutHint"
        visible: row.model !== null && row.model.showsHint
        width: row.width
        text: row.model ? row.model.hint : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Medium)
        color: EventUI.mute
    }

    LibraryPickerSheet {
        model: row.model ? row.model.picker : null
        visible: row.model !== null && row.model.pickerOpen
    }
}
