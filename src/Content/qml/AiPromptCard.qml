import QtQuick
import QtQuick.Layouts
import Vorquillane

// One AI prompt card: a square preview as wide as the card on the muted
// fill (the picture filling it, or the wand when the prompt has no address
// that is a URL; an address that fails or may not be loaded leaves the
// square empty), then the info row: the name over the aspect ratio, and the
// menu with "Delete".
Rectangle {
    id: card
    property string name
    property string aspectText
    property string previewUrl
    property bool showsWand
    signal deleteRequested()

    radius: 14
    color: AppTheme.card
    border.width: 1
    border.color: AppTheme.border
    clip: true

    Column {
        width: card.width

        Rectangle {
            width: card.width
            height: card.width
            color: AppTheme.muted
            // Only the top corners round, with the card's.
            radius: 14
            clip: true
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 14
                color: AppTheme.muted
            }
            Image {
                objectName: "aiPromptPreview"
                anchors.fill: parent
                visible: !card.showsWand
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                source: card.previewUrl
                sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
            }
            SymbolImage {
                objectName: "aiPromptWand"
                anchors.centerIn: parent
                visible: card.showsWand
                name: "wand.and.stars"
                size: 24
                color: AppTheme.textSecondary
                opacity: 0.4
            }
        }

        RowLayout {
            x: 10
            width: card.width - 20
            height: 54
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 2
                Text {
                    objectName: "aiPromptName"
                    Layout.fillWidth: true
                    text: card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Fonts.brand(13, Font.Medium)
                    color: AppTheme.textPrimary
                }
                Text {
                    Layout.fillWidth: true
                    text: card.aspectText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Fonts.brand(11, Font.Normal)
                    color: AppTheme.textSecondary
                }
            }
            ContentCardMenu {
                objectName: "aiPromptMenu"
                onTriggered: card.deleteRequested()
            }
        }
    }
}
