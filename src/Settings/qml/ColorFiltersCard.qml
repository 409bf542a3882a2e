pragma ComponentBehavior: Bound
import QtQuick
import Vorquillane

// The colour filters card: "Filters" with its hint, "Select All" and
// "Deselect All", then a spinner until the account's filters have come, the
// empty-list sentence, or the grid of filter tiles with their previews.
// Every decision is ColorFiltersCardModel's.
AccordionShellView {
    id: card
    objectName: "colorFiltersCard"
    property ColorFiltersCardModel model
    readonly property int columns: Math.max(1, Math.floor((card.width + 14) / (126 + 14)))

    title: qsTr("Color Filters")
    trailing: WebToggle {
        objectName: "colorFiltersToggle"
        isOn: card.model !== null && card.model.filtersOn
        onToggleRequested: on => card.model.setFiltersOn(on)
    }
    Component.onCompleted: if (card.model) card.model.start()

    Column {
        width: card.width
        spacing: 18

        Item {
            width: parent.width
            height: Math.max(header.implicitHeight, buttons.height)
            SettingsSectionHeader {
                id: header
                width: parent.width - buttons.width - 16
                title: qsTr("Filters")
                hint: qsTr("Selecting two or more filters lets the guest choose between them before the photo is taken.")
            }
            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 16
                Text {
                    objectName: "selectAllButton"
                    text: qsTr("Select All")
                    textFormat: Text.PlainText
                    font: Fonts.brand(13.5, Font.Bold)
                    color: EventUI.ink
                    TapHandler { onTapped: card.model.selectAll() }
                }
                Text {
                    objectName: "deselectAllButton"
                    text: qsTr("Deselect All")
                    textFormat: Text.PlainText
                    font: Fonts.brand(13.5, Font.Bold)
                    color: EventUI.mute
                    TapHandler { onTapped: card.model.deselectAll() }
                }
            }
        }
        BrandSpinner {
            visible: card.model !== null && !card.model.loaded
            size: 46
            lineWidth: 5
        }
        Text {
            objectName: "noFiltersText"
            visible: card.model !== null && card.model.isEmpty
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("No filters yet — create one from Content → Color Filters on the web dashboard.")
            textFormat: Text.PlainText
            font: Fonts.brand(13, Font.Medium)
            color: EventUI.mute
        }
        Grid {
            objectName: "filterGrid"
            visible: card.model !== null && card.model.loaded && !card.model.isEmpty
            columns: card.columns
            columnSpacing: 14
            rowSpacing: 18
            Repeater {
                model: card.model ? card.model.tiles : null
                delegate: MacEffectTile {
                    id: tile
                    objectName: "filterTile"
                    required property string tileId
                    required name
                    required selected
                    required property var thumbnail
                    required property bool hasThumbnail
                    TapHandler { onTapped: card.model.clickTile(tile.tileId) }

                    Rectangle {
                        anchors.fill: parent
                        color: EventUI.soft
                    }
                    AspectFillImage {
                        anchors.fill: parent
                        visible: tile.hasThumbnail
                        image: tile.thumbnail
                    }
                    SymbolImage {
                        anchors.centerIn: parent
                        visible: !tile.hasThumbnail
                        name: "camera.filters"
                        size: 22
                        color: EffectCardColors.color("grey", DeviceIdiom.macLightPalette)
                    }
                }
            }
        }
    }
}
