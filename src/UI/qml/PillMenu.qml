pragma ComponentBehavior: Bound
import QtQuick
import Vorquillane

// PillMenu(title:icon:busy:disabled:items:): the pill-shaped dropdown with
// which the settings rows add a design. A press on the pill (MacClickArea:
// on the press, also the first one into an inactive window) opens a card of
// `items` 48 below it; picking a row closes the card, then runs the row's
// action on a later turn; a press anywhere else lands on an invisible
// 6000 × 6000 catcher and only closes the card. While open the menu is
// raised (z 1000) and a ZIndexOnDropdownOpen around its form row raises the
// row. `icon` is the caller's symbol name; the leading glyph is fixed: the
// refresh outline while `busy`, else the plus circle. Disabled: 40 %
// opacity and presses do nothing. Starts open with "-uiPreviewMenusOpen".
Item {
    id: menu
    property string title
    property string icon: "plus.circle"
    property bool busy: false
    property bool disabled: false
    property list<PillMenuItem> items
    property bool open: PillIcons.previewMenusOpen

    implicitWidth: pill.width
    implicitHeight: pill.height
    z: open ? 1000 : 0

    InheritedValue {
        id: openWatcher
        from: menu.parent
        name: "dropdownOpenWatcher"
    }
    onOpenChanged: if (openWatcher.available) openWatcher.value.noteOpen(menu.open)
    Component.onCompleted: if (menu.open && openWatcher.available) openWatcher.value.noteOpen(true)
    Component.onDestruction: if (menu.open && openWatcher.available) openWatcher.value.noteOpen(false)

    Rectangle {
        objectName: "pillMenuClickCatcher"
        visible: menu.open
        width: 6000
        height: 6000
        anchors.centerIn: pill
        color: Qt.rgba(0, 0, 0, 0.001)
        MouseArea {
            anchors.fill: parent
            onPressed: menu.open = false
        }
    }

    Rectangle {
        id: pill
        objectName: "pillMenuPill"
        width: pillRow.implicitWidth + 40
        height: 44
        radius: 22
        color: "white"
        border.width: 1
        border.color: EventUI.ink
        opacity: menu.disabled ? 0.4 : 1

        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 8
            SolarLinearIcon {
                objectName: "pillMenuGlyph"
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                paths: menu.busy ? PillIcons.refresh : PillIcons.addCircle
                color: EventUI.ink
            }
            Text {
                objectName: "pillMenuTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: menu.title
                textFormat: Text.PlainText
                font: Fonts.lexend(14, Font.DemiBold)
                color: EventUI.ink
            }
            SolarLinearIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                paths: PillIcons.arrowDown
                color: EventUI.ink
            }
        }

        MacClickArea {
            objectName: "pillMenuClickArea"
            anchors.fill: parent
            onAction: if (!menu.disabled) menu.open = !menu.open
        }
    }

    Item {
        id: card
        objectName: "pillMenuCard"
        y: 48
        width: 240
        height: rows.implicitHeight + 12
        visible: opacity > 0
        opacity: menu.open ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        SoftShadow {
            anchors.fill: parent
            cornerRadius: 16
            blur: 14
            offsetY: 5
            strength: 0.10
        }
        SoftShadow {
            anchors.fill: parent
            cornerRadius: 16
            blur: 6
            offsetY: 2
            strength: 0.06
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: "white"
            border.width: 1
            border.color: EventUI.line
        }
        // Presses on the card's padding stop here.
        MouseArea {
            anchors.fill: parent
            enabled: menu.open
        }
        Column {
            id: rows
            x: 6
            y: 6
            width: parent.width - 12
            spacing: 2
            Repeater {
                model: menu.items
                PillMenuRow {
                    required property PillMenuItem modelData
                    width: rows.width
                    item: modelData
                    enabled: menu.open
                    onTap: {
                        menu.open = false
                        modelData.triggerLater()
                    }
                }
            }
        }
    }
}
