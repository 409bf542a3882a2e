pragma ComponentBehavior: Bound
import QtQuick
import Vorquillane

// The sticker set card: a spinner until the account's sets have come, the
// empty-list sentence, or the grid of sets, each a 2 × 2 mosaic of its first
// four stickers; dimmed and inert while stickers are off. Every decision is
// StickerSetCardModel's.
AccordionShellView {
    id: card
    objectName: "stickerSetCard"
    property StickerSetCardModel model
    readonly property int columns: Math.max(1, Math.floor((card.width + 14) / (126 + 14)))

    title: qsTr("Sticker Set")
    trailing: WebToggle {
        objectName: "stickerSetToggle"
        isOn: card.model !== null && card.model.stickersOn
        onToggleRequested: on => card.model.setStickersOn(on)
    }
    Component.onCompleted: if (card.model) card.model.start()

    Column {
        width: card.width
        spacing: 12

        BrandSpinner {
            visible: card.model !== null && !card.model.loaded
            size: 46
            lineWidth: 5
        }
        Text {
            objectName: "noStickerSetsText"
            visible: card.model !== null && card.model.isEmpty
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("No sticker sets yet — create one from Content → Sticker Sets on the web dashboard.")
            textFormat: Text.PlainText
            font: Fonts.brand(12, Font.Normal)
            color: EffectCardColors.color("grey", DeviceIdiom.macLightPalette)
        }
        Grid {
            objectName: "stickerSetGrid"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: card.model !== null && card.model.loaded && !card.model.isEmpty
            enabled: card.model !== null && card.model.stickersOn
            opacity: enabled ? 1 : 0.4
            columns: card.columns
            columnSpacing: 14
            rowSpacing: 12
            Repeater {
                model: card.model ? card.model.tiles : null
                delegate: MacEffectTile {
                    id: tile
                    objectName: "stickerSetTile"
                    required property string tileId
                    required name
                    required selected
                    required property var stickerUrls
                    TapHandler { onTapped: card.model.choose(tile.tileId) }

                    Rectangle {
                        anchors.fill: parent
                        color: EffectCardColors.color("tile", DeviceIdiom.macLightPalette)
                    }
                    Grid {
                        anchors.fill: parent
                        columns: 2
                        spacing: 1
                        Repeater {
                            model: 4
                            delegate: Item {
                                id: cell
                                required property int index
                                width: 59.5
                                height: 59.5
                                Image {
                                    anchors.fill: parent
                                    anchors.margins: 3
                                    fillMode: Image.PreserveAspectFit
                                    asynchronous: true
                                    source: cell.index < tile.stickerUrls.length ? tile.stickerUrls[cell.index] : ""
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
