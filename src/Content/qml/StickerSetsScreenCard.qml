pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorquillane

// One sticker set card: the preview (eight white squares of radius 4, four
// to a row, 3 apart, 10 in, on the muted fill, 128 high; a press opens the
// set), then the info row: the title (the name, " (public)" for a library
// set) over the count, and the actions menu for the account's own sets.
// Pictures load asynchronously, decoded at the cell's size; a cell stays
// white while one loads or when it fails.
Rectangle {
    id: card
    property string title
    property string countText
    property bool isLibrary
    property var previewUrls: []
    property bool decodesAtCellSize: true
    signal open()
    signal deleteRequested()

    radius: 14
    color: AppTheme.card
    border.width: 1
    border.color: AppTheme.border
    clip: true

    Column {
        width: card.width

        // A press opens the set.
        Item {
            id: preview
            objectName: "stickerSetPreview"
            width: card.width
            height: 128
            clip: true
            TapHandler {
                onTapped: card.open()
            }
            Rectangle {
                anchors.fill: parent
                color: AppTheme.muted
                // Only the top corners round, with the card's.
                radius: 14
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 14
                    color: AppTheme.muted
                }
            }
            Grid {
                id: cells
                readonly property real side: Math.max(10, (preview.width - 20 - 9) / 4)
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                columns: 4
                spacing: 3
                Repeater {
                    model: 8
                    delegate: Rectangle {
                        id: square
                        required property int index
                        width: cells.side
                        height: cells.side
                        radius: 4
                        color: "white"
                        clip: true
                        Image {
                            objectName: "stickerPreviewImage"
                            anchors.fill: parent
                            anchors.margins: 2
                            asynchronous: true
                            fillMode: Image.PreserveAspectFit
                            source: card.previewUrls[square.index] ?? ""
                            // 0 × 0 decodes at full size.
                            sourceSize.width: card.decodesAtCellSize ? Math.ceil(width * Screen.devicePixelRatio) : 0
                            sourceSize.height: card.decodesAtCellSize ? Math.ceil(height * Screen.devicePixelRatio) : 0
                        }
                    }
                }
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
                    objectName: "stickerSetTitle"
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Fonts.brand(13, Font.Medium)
                    color: AppTheme.textPrimary
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: card.countText
                    elide: Text.ElideRight
                    font: Fonts.brand(11, Font.Normal)
                    color: AppTheme.textSecondary
                }
            }
            ContentCardMenu {
                objectName: "stickerSetMenu"
                visible: !card.isLibrary
                onTriggered: card.deleteRequested()
            }
        }
    }
}
