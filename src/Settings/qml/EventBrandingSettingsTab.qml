// The sections below are components that reach the tab's ids; Qt 6.4 runs
// them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The branding tab of the settings editor: the "Branding" panel with the
// gallery's header and background colours and its logo, and for a
// "Virtual" event the three effect cards, each with its "Enabled" row.
// Every decision is EventBrandingSettingsTabModel's.
SettingsTabBody {
    id: tab
    objectName: "eventBrandingSettingsTab"
    property EventSettingsViewModel editorModel
    // A model made elsewhere (fixtures); else the tab's own.
    property EventBrandingSettingsTabModel model: null
    readonly property EventBrandingSettingsTabModel tabModel: tab.model ? tab.model : ownModel

    controller: tab.tabModel.controller
    bannerSpacing: 10

    EventBrandingSettingsTabModel {
        id: ownModel
        editor: tab.model ? null : tab.editorModel
    }

    MacSettingsPanel {
        id: panel
        objectName: "brandingPanel"
        // Read by the card shells below.
        property bool macBareShell: true

        width: tab.width
        navTitle: qsTr("Branding")
        navDescription: qsTr("Colours and logo for this event.")
        items: Array.from(tab.tabModel.navItems)
        selected: tab.tabModel.activeSub
        title: tab.tabModel.activeSub
        description: tab.tabModel.description
        showPreview: true
        onSelect: itemId => tab.tabModel.select(itemId)

        Loader {
            objectName: "headerSection"
            width: parent.width
            active: tab.tabModel.content === "header"
            visible: active
            sourceComponent: SettingsColorField {
                objectName: "headerColorField"
                label: qsTr("Header Color")
                hex: tab.tabModel.headerColorHex
                onEdited: value => tab.tabModel.setHeaderColorHex(value)
            }
        }
        Loader {
            objectName: "backgroundSection"
            width: parent.width
            active: tab.tabModel.content === "background"
            visible: active
            sourceComponent: SettingsColorField {
                objectName: "backgroundColorField"
                label: qsTr("Background Color")
                hex: tab.tabModel.backgroundColorHex
                onEdited: value => tab.tabModel.setBackgroundColorHex(value)
            }
        }
        Loader {
            objectName: "logoSection"
            width: parent.width
            active: tab.tabModel.content === "logo"
            visible: active
            sourceComponent: logoSection
        }
        Loader {
            objectName: "backgroundRemovalSection"
            width: parent.width
            active: tab.tabModel.content === "backgroundRemoval"
            visible: active
            sourceComponent: BackgroundRemovalCard {
                model: tab.tabModel.backgroundRemoval
                hint: qsTr("Allow guests to magically replace their background in Virtual Booth photos — no green screen needed.")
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
            objectName: "colorFiltersSection"
            width: parent.width
            active: tab.tabModel.content === "colorFilters"
            visible: active
            sourceComponent: ColorFiltersCard {
                model: tab.tabModel.colorFilters
            }
        }
    }

    Component {
        id: logoSection
        Column {
            width: parent ? parent.width : 0
            spacing: 8
            MacFilePickerButton {
                objectName: "logoPicker"
                contentTypes: ["public.png", "public.jpeg"]
                enabled: !tab.tabModel.uploadingLogo
                onPicked: (data, mimeType) => tab.tabModel.pickLogo(data, mimeType)

                Row {
                    spacing: 16
                    Rectangle {
                        objectName: "logoPreview"
                        width: 150
                        height: 84
                        radius: 16
                        color: EventUI.soft
                        border.width: 1
                        border.color: EventUI.line
                        Image {
                            id: logoImage
                            objectName: "logoImage"
                            anchors.fill: parent
                            anchors.margins: 10
                            visible: tab.tabModel.logoSource !== ""
                            source: tab.tabModel.logoSource
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                        }
                        BrandSpinner {
                            anchors.centerIn: parent
                            visible: logoImage.visible && logoImage.status === Image.Loading
                            size: 46
                            lineWidth: 5
                        }
                        SymbolImage {
                            anchors.centerIn: parent
                            visible: tab.tabModel.logoSource === ""
                            name: "photo"
                            size: 24
                            color: EffectCardColors.color("grey", DeviceIdiom.macLightPalette)
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Rectangle {
                            objectName: "logoButton"
                            width: logoButtonText.implicitWidth + 40
                            height: 40
                            radius: 20
                            color: "transparent"
                            border.width: 1
                            border.color: EffectCardColors.color("outline", true)
                            Text {
                                id: logoButtonText
                                anchors.centerIn: parent
                                text: tab.tabModel.logoButtonTitle
                                textFormat: Text.PlainText
                                font: Fonts.lexend(13, Font.DemiBold)
                                color: EventUI.ink
                            }
                        }
                        Text {
                            text: qsTr("PNG or JPEG, up to 2MB.")
                            textFormat: Text.PlainText
                            font: Fonts.brand(12.5, Font.Medium)
                            color: EventUI.mute
                        }
                    }
                }
            }
        }
    }
}
