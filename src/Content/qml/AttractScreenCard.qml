import QtQuick
import QtQuick.Layouts
import Vorquillane

// One attract screen card: the preview (a box of the screen's background
// colour and aspect fitted into the card's width × 128, at the leading
// edge, with "play.circle.fill" in its centre when the screen has a
// background video), then the name and the menu with "Delete".
Rectangle {
    id: card
    property string name
    property color previewColor: "white"
    property size previewSize
    property bool hasVideo
    signal deleteRequested()

    radius: 14
    color: AppTheme.card
    border.width: 1
    border.color: AppTheme.border
    clip: true

    Column {
        width: card.width

        Item {
            width: card.width
            height: 128
            clip: true
            Rectangle {
                objectName: "attractPreviewBox"
                width: card.previewSize.width
                height: card.previewSize.height
                anchors.verticalCenter: parent.verticalCenter
                color: card.previewColor
                SymbolImage {
                    objectName: "attractPlaySymbol"
                    anchors.centerIn: parent
                    visible: card.hasVideo
                    name: "play.circle.fill"
                    size: 24
                    color: "white"
                    opacity: 0.85
                }
            }
        }

        RowLayout {
            x: 10
            width: card.width - 20
            height: 48
            spacing: 8
            Text {
                objectName: "attractScreenName"
                Layout.fillWidth: true
                text: card.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Fonts.brand(13, Font.Medium)
                color: AppTheme.textPrimary
            }
            ContentCardMenu {
                objectName: "attractScreenMenu"
                onTriggered: card.deleteRequested()
            }
        }
    }
}
