// The sections below are components that reach the tab's ids; Qt 6.4 runs
// them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// The capture modes tab of the settings editor: the "Modes" panel with one
// navigation row per page the booth type offers (the capture modes with
// their switches) and the selected page's rows. Rows write one field of the
// editor's modes body through the controller (which autosaves it) or, where
// the write is more than a copy, through EventModesSettingsTabModel. What
// shows and every text from outside is the model's.
SettingsTabBody {
    id: tab
    objectName: "eventModesSettingsTab"
    property EventSettingsViewModel editorModel
    // A model kept elsewhere; by default the tab's own on `editorModel`.
    property EventModesSettingsTabModel model: null
    readonly property EventModesSettingsTabModel tabModel: tab.model ? tab.model : ownModel
    readonly property var values: tab.controller ? tab.controller.form.values : ({})

    controller: tab.tabModel.controller
    bannerSpacing: 10

    EventModesSettingsTabModel {
        id: ownModel
        editor: tab.model ? null : tab.editorModel
    }

    MacSettingsPanel {
        objectName: "modesPanel"
        width: tab.width
        navTitle: qsTr("Modes")
        navDescription: tab.tabModel.navDescription
        items: Array.from(tab.tabModel.navItems)
        selected: tab.tabModel.activeTitle
        title: tab.tabModel.activeTitle
        description: tab.tabModel.description
        hasHeaderToggle: tab.tabModel.hasHeaderToggle
        headerToggleOn: tab.tabModel.headerToggleOn
        showPreview: true
        onSelect: itemId => tab.tabModel.select(itemId)
        onHeaderToggled: on => tab.tabModel.setHeaderToggle(on)

        Loader {
            objectName: "sectionContent"
            width: parent.width
            sourceComponent: {
                switch (tab.tabModel.content) {
                case "photo": return photoSection
                case "aiCards": return aiCardsSection
                case "showcaseGallery": return showcaseSection
                case "gif": return gifSection
                case "boomerang": return boomerangSection
                case "video": return videoSection
                case "slowMo":
                case "video360": return slowMoSection
                default: return null
                }
            }
        }
    }

    // ---- building blocks ----

    component Rule: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: EventUI.line
    }

    component SectionColumn: Column {
        width: parent ? parent.width : 0
        spacing: tab.tabModel.contentSpacing
    }

    component Caption: Text {
        width: parent ? parent.width : 0
        textFormat: Text.PlainText
        font: Fonts.brand(15, Font.Bold)
        color: EventUI.ink
    }

    // A whole-seconds slider of the body.
    component SecondsSlider: SettingsSliderRow {
        property string field
        width: parent ? parent.width : 0
        value: tab.values[field] ?? 0
        step: 1
        onEdited: v => tab.tabModel.setWholeSeconds(field, v)
    }

    // One prompt card: the preview (or the wand) 96 × 120 with rounded
    // corners, the check mark and the ring while chosen.
    component PickThumb: Item {
        id: thumb
        property string promptId
        property string name
        property bool selected: false
        property string previewUrl
        objectName: "aiPromptCard_" + promptId
        width: 96 + 6
        height: 120 + 6
        ToolTip.visible: thumbHover.hovered && thumb.name.length > 0
        ToolTip.text: thumb.name

        Item {
            x: 3
            y: 3
            width: 96
            height: 120
            Rectangle {
                anchors.fill: parent
                color: MaterialM.muted
            }
            DownsampledRemoteImage {
                objectName: "aiPromptPreview"
                anchors.fill: parent
                visible: thumb.previewUrl.length > 0
                url: thumb.previewUrl
                maxPixel: 240
            }
            SymbolImage {
                objectName: "aiPromptWand"
                anchors.centerIn: parent
                visible: thumb.previewUrl.length === 0
                name: "wand.and.stars"
                size: 28
                color: Vorquil.inkSoft
            }
            RoundedCornerMask {
                cornerRadius: 16
                maskColor: EventUI.page
            }
            Rectangle {
                visible: thumb.selected
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                width: 22
                height: 22
                radius: 11
                color: EventUI.ink
                SymbolImage {
                    anchors.centerIn: parent
                    name: "checkmark"
                    size: 11
                    color: "white"
                }
            }
        }
        Rectangle {
            objectName: "aiPromptRing"
            visible: thumb.selected
            anchors.fill: parent
            radius: 18
            color: "transparent"
            border.width: 3
            border.color: EventUI.ink
        }
        HoverHandler {
            id: thumbHover
        }
        TapHandler {
            onTapped: tab.tabModel.toggleAiPromptById(thumb.promptId)
        }
    }

    // The prompt grid: the spinner while loading, the empty text, or the
    // cards in one scrolling row. Loads when it comes on screen.
    component AiPromptGrid: Item {
        id: grid
        width: parent ? parent.width : 0
        implicitHeight: tab.tabModel.aiGridState === "cards" ? 126 + 8
                        : (tab.tabModel.aiGridState === "spinner" ? 46 : emptyText.implicitHeight)
        height: implicitHeight
        Component.onCompleted: tab.tabModel.loadAiPrompts()

        BrandSpinner {
            objectName: "aiPromptSpinner"
            visible: tab.tabModel.aiGridState === "spinner"
            size: 46
            lineWidth: 5
        }
        Text {
            id: emptyText
            objectName: "aiPromptsEmpty"
            visible: tab.tabModel.aiGridState === "empty"
            width: grid.width
            text: tab.tabModel.noAiPromptsText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(13, Font.Medium)
            color: EventUI.mute
        }
        Flickable {
            objectName: "aiPromptCards"
            visible: tab.tabModel.aiGridState === "cards"
            y: 4
            width: grid.width
            height: 126
            contentWidth: cardRow.width
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: cardRow
                spacing: 12
                Repeater {
                    model: tab.tabModel.aiPromptCards
                    delegate: PickThumb {
                        required property var modelData
                        promptId: modelData.id
                        name: modelData.name
                        selected: modelData.selected
                        previewUrl: modelData.previewUrl
                    }
                }
            }
        }
    }

    // ---- Photo ----

    Component {
        id: photoSection
        SectionColumn {
            objectName: "photoSection"

            // Photo templates.
            Column {
                objectName: "photoTemplatesBlock"
                width: parent.width
                // Its menu's card hangs over the blocks below.
                z: photoLayoutRow.menuOpen ? 1 : 0
                spacing: 14
                Component.onCompleted: tab.tabModel.loadTemplates()
                SettingsSectionHeader {
                    title: qsTr("Photo templates")
                    hint: tab.tabModel.templatesHint
                }
                PhotoLayoutManagerRow {
                    id: photoLayoutRow
                    objectName: "photoLayoutRow"
                    model: tab.tabModel.layoutManagerRow
                }
            }
            Rule {}

            // AI capture.
            Column {
                objectName: "photoAiCaptureBlock"
                width: parent.width
                spacing: 8
                Column {
                    width: parent.width
                    topPadding: 16
                    bottomPadding: 16
                    SettingsToggleRow {
                        objectName: "aiCaptureToggle"
                        width: parent.width
                        title: qsTr("AI capture")
                        description: tab.tabModel.aiCaptureDescription
                        isOn: tab.tabModel.aiCaptureExpanded
                        onEdited: on => tab.tabModel.aiCaptureExpanded = on
                    }
                }
                Loader {
                    width: parent.width
                    active: tab.tabModel.aiCaptureExpanded
                    visible: active
                    sourceComponent: AiPromptGrid {}
                }
            }
            Rule {}

            // Capture setup.
            Column {
                objectName: "captureSetupBlock"
                width: parent.width
                spacing: 14
                SettingsSectionHeader {
                    title: qsTr("Capture setup")
                }
                SecondsSlider {
                    objectName: "countdownRow"
                    label: tab.tabModel.countdownLabel
                    field: "countdownSeconds"
                    to: 10
                    formatted: tab.tabModel.countdownText
                }
                Column {
                    objectName: "timingAndSwitches"
                    visible: !tab.tabModel.isVirtual
                    width: parent.width
                    spacing: 14
                    SecondsSlider {
                        objectName: "otherPhotosCountdownRow"
                        label: qsTr("Countdown, other photos")
                        field: "countdownSecondsOtherPhotos"
                        to: 10
                        formatted: tab.tabModel.otherPhotosCountdownText
                    }
                    SecondsSlider {
                        objectName: "displayEachPhotoRow"
                        label: qsTr("Display each photo")
                        field: "displayEachPhotoSeconds"
                        to: 5
                        formatted: tab.tabModel.displayEachPhotoText
                    }
                    SettingsToggleRow {
                        objectName: "makeGifRow"
                        title: qsTr("Also generate GIF")
                        description: qsTr("Makes a GIF from the photos in one session.")
                        isOn: tab.values.makeGifFromPhotos ?? false
                        divider: !tab.tabModel.showsGifLink
                        onEdited: on => tab.tabModel.setField("makeGifFromPhotos", on)
                    }
                    Column {
                        objectName: "gifLinkBlock"
                        visible: tab.tabModel.showsGifLink
                        width: parent.width
                        spacing: 4
                        bottomPadding: 16
                        Text {
                            objectName: "openGifSettingsLink"
                            text: qsTr("Open GIF settings & overlay →")
                            textFormat: Text.PlainText
                            font: Fonts.brand(13, Font.Bold)
                            color: EventUI.ink
                            TapHandler {
                                onTapped: tab.tabModel.setSub("gif")
                            }
                        }
                        Text {
                            width: parent.width
                            text: qsTr("The GIF frame layout is edited in the template editor (GIF Portrait / GIF Landscape).")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Fonts.brand(12.5, Font.Medium)
                            color: EventUI.mute
                        }
                        Rule {}
                    }
                    SettingsToggleRow {
                        objectName: "roamingRow"
                        title: qsTr("Roaming photographer mode")
                        description: qsTr("Capture photos directly using the camera, without a countdown.")
                        isOn: tab.values.roamingPhotographerMode ?? false
                        divider: true
                        onEdited: on => tab.tabModel.setField("roamingPhotographerMode", on)
                    }
                    SettingsToggleRow {
                        objectName: "appSoundsRow"
                        title: qsTr("App sounds")
                        isOn: tab.values.appSoundsEnabled ?? true
                        divider: true
                        onEdited: on => tab.tabModel.setField("appSoundsEnabled", on)
                    }
                    SettingsToggleRow {
                        objectName: "recordingToneRow"
                        title: qsTr("Slow-mo & boomerang: play tone while recording")
                        isOn: tab.values.recordingToneEnabled ?? true
                        onEdited: on => tab.tabModel.setField("recordingToneEnabled", on)
                    }
                }
                Column {
                    objectName: "liveviewRow"
                    width: parent.width
                    spacing: 10
                    Caption {
                        text: qsTr("Liveview")
                    }
                    SettingsCompactSegments {
                        options: tab.tabModel.liveviewOptions
                        selection: tab.values.liveviewMode ?? ""
                        onEdited: value => tab.tabModel.setField("liveviewMode", value)
                    }
                }
            }

            Rule {
                visible: !tab.tabModel.isVirtual
            }
            // Photos & AI.
            Column {
                objectName: "photosAndAiBlock"
                visible: !tab.tabModel.isVirtual
                width: parent.width
                spacing: 14
                SettingsSectionHeader {
                    title: qsTr("Photos & AI")
                }
                SettingsToggleRow {
                    objectName: "tapToContinueRow"
                    title: qsTr("Between photos: tap to continue")
                    isOn: tab.values.tapToContinueBetweenPhotos ?? false
                    onEdited: on => tab.tabModel.setField("tapToContinueBetweenPhotos", on)
                }
                Column {
                    objectName: "cropRow"
                    width: parent.width
                    spacing: 10
                    Caption {
                        text: qsTr("Crop original photos")
                    }
                    SettingsCompactSegments {
                        options: tab.tabModel.cropOptions
                        selection: tab.values.cropOriginalPhotos ?? ""
                        onEdited: value => tab.tabModel.setField("cropOriginalPhotos", value)
                    }
                }
            }
        }
    }

    // ---- AI Cards ----

    Component {
        id: aiCardsSection
        SectionColumn {
            objectName: "aiCardsSection"
            SettingsSectionHeader {
                title: qsTr("AI Capture")
                hint: qsTr("Guests pick one of these prompts, then their AI-generated photo prints twice on a single 4x6 card. No filters or stickers are ever shown for AI Cards.")
            }
            Column {
                width: parent.width
                topPadding: 16
                bottomPadding: 16
                SettingsToggleRow {
                    objectName: "enableAiCaptureToggle"
                    width: parent.width
                    title: qsTr("Enable AI Capture")
                    description: qsTr("Assign one or more AI Prompts below.")
                    isOn: tab.tabModel.aiCaptureExpanded
                    onEdited: on => tab.tabModel.aiCaptureExpanded = on
                }
            }
            Loader {
                width: parent.width
                active: tab.tabModel.aiCaptureExpanded
                visible: active
                sourceComponent: AiPromptGrid {}
            }
            SettingsSectionHeader {
                title: qsTr("Capture Setup")
            }
            SecondsSlider {
                objectName: "aiCardsCountdownRow"
                label: qsTr("Countdown")
                field: "countdownSeconds"
                to: 10
                formatted: tab.tabModel.countdownText
            }
            SettingsSegmentedRow {
                objectName: "aiCardsLiveviewRow"
                label: qsTr("Liveview")
                selection: tab.values.liveviewMode ?? ""
                options: tab.tabModel.liveviewOptions
                onEdited: value => tab.tabModel.setField("liveviewMode", value)
            }
        }
    }

    // ---- GIF, Boomerang, Video, Slo-Mo / 360 Video ----

    Component {
        id: gifSection
        ModesGifSection {
            tabModel: tab.tabModel
            values: tab.values
        }
    }

    Component {
        id: boomerangSection
        ModesBoomerangSection {
            tabModel: tab.tabModel
            values: tab.values
        }
    }

    Component {
        id: videoSection
        ModesVideoSection {
            tabModel: tab.tabModel
            values: tab.values
        }
    }

    Component {
        id: slowMoSection
        ModesSlowMoSection {
            tabModel: tab.tabModel
            values: tab.values
        }
    }

    // ---- Showcase Gallery ----

    Component {
        id: showcaseSection
        SectionColumn {
            objectName: "showcaseSection"
            Text {
                objectName: "showcaseHint"
                width: parent.width
                text: tab.tabModel.showcaseHint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(13, Font.Medium)
                color: EventUI.mute
            }
            Row {
                objectName: "showcaseLinkRow"
                visible: tab.tabModel.hasShowcaseLink
                spacing: 10
                LinkCapsule {
                    objectName: "showcaseOpenButton"
                    title: qsTr("Open")
                    textColor: Vorquil.ink
                    onActivated: tab.tabModel.openShowcase()
                }
                LinkCapsule {
                    objectName: "showcaseCopyButton"
                    title: qsTr("Copy Link")
                    textColor: Vorquil.inkSoft
                    onActivated: tab.tabModel.copyShowcaseLink()
                }
            }
        }
    }

    // A capsule 38 high, padded 16 across, the title in the brand font 13
    // semibold on the palette's capsule colour.
    component LinkCapsule: Rectangle {
        id: capsule
        property string title
        property color textColor
        signal activated()
        implicitWidth: capsuleText.implicitWidth + 32
        implicitHeight: 38
        radius: height / 2
        color: Vorquil.cream2
        Text {
            id: capsuleText
            anchors.centerIn: parent
            text: capsule.title
            textFormat: Text.PlainText
            font: Fonts.brand(13, Font.DemiBold)
            color: capsule.textColor
        }
        TapHandler {
            onTapped: capsule.activated()
        }
    }
}
