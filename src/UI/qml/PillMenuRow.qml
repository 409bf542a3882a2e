import QtQuick
import Vorquillane

// One row of a PillMenu: the item's outline (16 × 16) and label over
// "#F5F5F5" while the pointer is on it; the whole row takes the click
// (`tap`). 40 high, 12 in from the sides.
Item {
    id: row
    property PillMenuItem item
    signal tap()
    readonly property bool hover: hoverHandler.hovered

    objectName: "pillMenuRow"
    implicitHeight: 40
    Accessible.role: Accessible.Button
    Accessible.name: row.item ? row.item.label : ""

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: row.hover ? KitColors.tileFill : "transparent"
    }
    Row {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        SolarLinearIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            paths: row.item ? row.item.iconPaths : []
            color: EventUI.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: row.item ? row.item.label : ""
            textFormat: Text.PlainText
            font: Fonts.brand(14, Font.DemiBold)
            color: EventUI.ink
        }
    }
    HoverHandler {
        id: hoverHandler
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.tap()
    }
}
