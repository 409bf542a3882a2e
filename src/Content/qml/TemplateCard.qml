pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// TemplateCard(template:onOpen:onDuplicate:onDownload:onDelete:): one card
// of the templates manager's grids, 280 wide on a muted rounded panel: the
// drawn thumbnail in a 240 × 208 area (blank for a template without
// elements; a click opens the template), the name on one line and the
// canvas size; the corner menu holds Edit, Duplicate, Download and Delete.
// The card only reports what was chosen.
Rectangle {
    id: card
    objectName: "templateCard-" + card.templateId

    required property string templateId
    required property string name
    required property string sizeText
    required property var templateValue
    required property bool hasElements
    required property size thumbnailSize

    signal open()
    signal duplicate()
    signal download()
    signal deleteRequested()

    width: 280
    height: stack.implicitHeight + 40
    radius: 12
    color: AppTheme.muted

    Column {
        id: stack
        x: 20
        y: 20
        width: 240
        spacing: 0

        AbstractButton {
            objectName: "cardThumbnail"
            width: 240
            height: 208
            padding: 0
            background: Item {}
            contentItem: Item {
                TemplateLayoutIconView {
                    anchors.centerIn: parent
                    visible: card.hasElements
                    width: card.thumbnailSize.width
                    height: card.thumbnailSize.height
                    templateValue: card.templateValue
                }
            }
            onClicked: card.open()
        }
        Text {
            objectName: "cardName"
            width: 240
            topPadding: 12
            text: card.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Fonts.brand(14, Font.Medium)
            color: AppTheme.textPrimary
        }
        Text {
            objectName: "cardSize"
            text: card.sizeText
            textFormat: Text.PlainText
            font: Fonts.brand(12, Font.Normal)
            color: AppTheme.textSecondary
        }
    }

    // The corner menu button: a white rounded square with a faint shadow,
    // three vertical dots, and the menu over the whole of it.
    Item {
        objectName: "cardMenuButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 8
        anchors.rightMargin: 8
        width: 28
        height: 28

        SoftShadow {
            anchors.fill: parent
            cornerRadius: 7
            blur: 3
            offsetY: 1
            strength: 0.12
            layers: 3
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: "white"
        }
        // Three discs of radius 2 at 5, 12 and 19 of a 24-point grid,
        // drawn at 14 points and standing upright.
        Item {
            anchors.centerIn: parent
            width: 14
            height: 14
            Repeater {
                model: [5, 12, 19]
                Rectangle {
                    required property int modelData
                    width: 4 * 14 / 24
                    height: width
                    radius: width / 2
                    x: 7 - radius
                    y: modelData * 14 / 24 - radius
                    color: AppTheme.textSecondary
                }
            }
        }
        AbstractButton {
            objectName: "cardMenuFace"
            anchors.fill: parent
            background: Rectangle {
                radius: 7
                color: Qt.rgba(1, 1, 1, 0.02)
            }
            onClicked: menu.popup(0, height)
        }

        Menu {
            id: menu
            objectName: "cardMenu"
            MenuItem {
                objectName: "cardEdit"
                text: qsTr("Edit")
                icon.source: KitImages.symbolSource("pencil", AppTheme.textPrimary)
                onTriggered: card.open()
            }
            MenuItem {
                objectName: "cardDuplicate"
                text: qsTr("Duplicate")
                icon.source: KitImages.symbolSource("doc.on.doc", AppTheme.textPrimary)
                onTriggered: card.duplicate()
            }
            MenuItem {
                objectName: "cardDownload"
                text: qsTr("Download")
                icon.source: KitImages.symbolSource("square.and.arrow.down", AppTheme.textPrimary)
                onTriggered: card.download()
            }
            MenuItem {
                objectName: "cardDelete"
                text: qsTr("Delete")
                icon.source: KitImages.symbolSource("trash", AppTheme.danger)
                icon.color: AppTheme.danger
                palette.windowText: AppTheme.danger
                onTriggered: card.deleteRequested()
            }
        }
    }
}
