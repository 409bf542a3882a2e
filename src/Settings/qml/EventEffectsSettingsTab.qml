// The sections below are components that reach the tab's ids; Qt 6.4 runs
// them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The effects tab of the settings editor: the "Effects" panel with its four
// sections, each navigation row with its switch (so the cards show no
// "Enabled" row), the colour filters, sticker set and background removal
// cards, and the glam pane. Every decision is EventEffectsSettingsTabModel's.
SettingsTabBody {
    id: tab
    objectName: "eventEffectsSettingsTab"
    property EventSettingsViewModel editorModel
    // A model made elsewhere (fixtures); else the tab's own.
    property EventEffectsSettingsTabModel model: null
    readonly property EventEffectsSettingsTabModel tabModel: tab.model ? tab.model : ownModel

    controller: tab.tabModel.controller
    bannerSpacing: 10

    EventEffectsSettingsTabModel {
        id: ownModel
        editor: tab.model ? null : tab.editorModel
    }

    MacSettingsPanel {
        id: panel
        objectName: "effectsPanel"
        // Read by the card shells below.
        property bool macNavHasToggle: true
        property bool macBareShell: true

        width: tab.width
        navTitle: qsTr("Effects")
        navDescription: qsTr("Filters, stickers and background removal.")
        items: Array.from(tab.tabModel.navItems)
        selected: tab.tabModel.activeSub
        title: tab.tabModel.activeSub
        description: tab.tabModel.description
        showPreview: true
        onSelect: itemId => tab.tabModel.select(itemId)

        Loader {
            objectName: "colorFiltersSection"
            width: parent.width
            active: tab.tabModel.content === "colorFilters"
            visible: active
            sourceComponent: ColorFiltersCard {
                model: tab.tabModel.colorFilters
            }
        }
        Loader {
            objectName: "stickersSection"
            width: parent.width
            active: tab.tabModel.content === "stickers"
            visible: active
            sourceComponent: StickerSetCard {
                model: tab.tabModel.stickers
            }
        }
        Loader {
            objectName: "backgroundRemovalSection"
            width: parent.width
            active: tab.tabModel.content === "backgroundRemoval"
            visible: active
            sourceComponent: BackgroundRemovalCard {
                model: tab.tabModel.backgroundRemoval
                hint: qsTr("Use a physical green screen or AI to replace the background with a virtual background.")
            }
        }
        Loader {
            objectName: "glamSection"
            width: parent.width
            active: tab.tabModel.content === "glam"
            visible: active
            sourceComponent: glamSection
        }
    }

    Component {
        id: glamSection
        Item {
            width: parent ? parent.width : 0
            height: tab.tabModel.hasPhotoTemplate ? glamColumn.height : noTemplate.implicitHeight

            Text {
                id: noTemplate
                objectName: "glamNoTemplate"
                visible: !tab.tabModel.hasPhotoTemplate
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Assign a photo template to this event to use the Glam filter.")
                textFormat: Text.PlainText
                font: Fonts.brand(14, Font.Medium)
                color: EventUI.mute
            }
            Column {
                id: glamColumn
                visible: tab.tabModel.hasPhotoTemplate
                width: parent.width
                spacing: 18

                Text {
                    objectName: "glamStatusLine"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: tab.tabModel.glamStatusLine
                    textFormat: Text.PlainText
                    font: Fonts.brand(14, Font.Medium)
                    color: tab.tabModel.glamStatusEmphasised ? EventUI.ink : EventUI.mute
                }
                WrapLayout {
                    objectName: "glamPills"
                    width: parent.width
                    spacing: 8
                    lineSpacing: 8
                    Repeater {
                        model: tab.tabModel.glamPills
                        delegate: Rectangle {
                            id: pill
                            required property var modelData
                            width: pillText.implicitWidth + 40
                            height: 42
                            radius: 21
                            color: pill.modelData.filled ? EventUI.ink : "transparent"
                            border.width: 1
                            border.color: pill.modelData.filled || pill.modelData.bold
                                          ? EventUI.ink : EffectCardColors.color("outline", true)
                            Text {
                                id: pillText
                                anchors.centerIn: parent
                                text: pill.modelData.title
                                textFormat: Text.PlainText
                                font: Fonts.lexend(14, pill.modelData.bold ? Font.Bold : Font.DemiBold)
                                color: pill.modelData.filled ? "white" : EventUI.ink
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "glamTemplateCard"
                    readonly property bool sideBySide: width - 36 >= 440 + 12 + openButton.width
                    width: parent.width
                    height: (sideBySide ? Math.max(cardText.height, openButton.height)
                                        : cardText.height + 14 + openButton.height) + 36
                    radius: 20
                    color: "transparent"
                    border.width: 1
                    border.color: EventUI.line

                    Column {
                        id: cardText
                        x: 18
                        y: parent.sideBySide ? (parent.height - height) / 2 : 18
                        width: parent.sideBySide ? Math.min(440, parent.width - 36 - 12 - openButton.width)
                                                 : parent.width - 36
                        spacing: 4
                        Text {
                            text: qsTr("Set per template")
                            textFormat: Text.PlainText
                            font: Fonts.lexend(15, Font.DemiBold)
                            color: EventUI.ink
                        }
                        Text {
                            objectName: "glamTemplateText"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: tab.tabModel.glamTemplateText
                            textFormat: Text.PlainText
                            font: Fonts.brand(13, Font.Medium)
                            color: EventUI.mute
                        }
                    }
                    Rectangle {
                        id: openButton
                        objectName: "openTemplateButton"
                        x: parent.sideBySide ? parent.width - 18 - width : 18
                        y: parent.sideBySide ? (parent.height - height) / 2 : 18 + cardText.height + 14
                        width: openText.implicitWidth + 44
                        height: 42
                        radius: 21
                        color: "transparent"
                        border.width: 1
                        border.color: EffectCardColors.color("outline", true)
                        Text {
                            id: openText
                            anchors.centerIn: parent
                            text: qsTr("Open template")
                            textFormat: Text.PlainText
                            font: Fonts.lexend(13, Font.DemiBold)
                            color: EventUI.ink
                        }
                        TapHandler { onTapped: tab.tabModel.openTemplate() }
                    }
                }
            }
        }
    }
}
