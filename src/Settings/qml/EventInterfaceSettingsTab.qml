// The sections below are components that reach the tab's ids; Qt 6.4 runs
// them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// The interface tab of the settings editor: the "Interface" panel with one
// navigation row per section the booth type offers (Standby Screen, Event
// Auto Start, Disclaimer and Hands-Free Mode with their switches) and the
// active section's rows. Every row writes one field of the editor's
// interface body, through the controller (which autosaves it) or through
// EventInterfaceSettingsTabModel where the write is more than a copy. What
// shows and every text is the model's.
SettingsTabBody {
    id: tab
    objectName: "eventInterfaceSettingsTab"
    property EventSettingsViewModel editorModel
    // A model kept elsewhere (its pop-up state with it); by default the
    // tab's own on `editorModel`.
    property EventInterfaceSettingsTabModel model: null
    readonly property EventInterfaceSettingsTabModel tabModel: tab.model ? tab.model : ownModel
    readonly property var values: tab.controller ? tab.controller.form.values : ({})

    controller: tab.tabModel.controller
    bannerSpacing: 10

    EventInterfaceSettingsTabModel {
        id: ownModel
        editor: tab.model ? null : tab.editorModel
    }

    MacSettingsPanel {
        objectName: "interfacePanel"
        width: tab.width
        navTitle: qsTr("Interface")
        navDescription: tab.tabModel.navDescription
        items: Array.from(tab.tabModel.navItems)
        selected: tab.tabModel.activeSub
        title: tab.tabModel.title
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
                case "screenOrientation": return orientationSection
                case "startScreen": return startScreenSection
                case "standbyScreen": return standbySection
                case "eventAutoStart": return autoStartSection
                case "disclaimer": return disclaimerSection
                case "handsFree": return handsFreeSection
                case "lockPin": return lockPinSection
                case "virtualHeader": return virtualHeaderSection
                case "virtualBackground": return virtualBackgroundSection
                case "virtualFullScreen": return virtualFullScreenSection
                case "virtualStartButton": return virtualStartButtonSection
                case "attractScreen": return attractSection
                case "digitalHost": return digitalHostSection
                default: return null
                }
            }
        }
    }

    component Rule: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: EventUI.line
    }

    component HintParagraph: Text {
        width: parent ? parent.width : 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Medium)
        color: EventUI.mute
    }

    // The section's rows; each use sets the model's spacing.
    component SectionColumn: Column {
        width: parent ? parent.width : 0
    }

    // A caption over a multi-line editor on the field surface (radius 8),
    // Manrope 14 regular, padded 8; it shows `text` and emits edited(text)
    // on each change the operator makes.
    component BodyEditor: Column {
        id: editorRow
        property string label
        property string text
        property real boxHeight: 160
        signal edited(string text)
        width: parent ? parent.width : 0
        spacing: 6
        SettingsFieldLabel {
            width: editorRow.width
            text: editorRow.label
        }
        Item {
            objectName: "bodyEditorBox"
            width: editorRow.width
            height: editorRow.boxHeight
            FieldSurface {
                anchors.fill: parent
                requestedRadius: 8
                fallback: SettingsForm.fieldFallback
            }
            ScrollView {
                anchors.fill: parent
                clip: true
                TextArea {
                    objectName: "bodyEditorText"
                    padding: 8
                    background: null
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    text: editorRow.text
                    font: Fonts.brand(14, Font.Normal)
                    color: SettingsForm.rowText
                    onTextChanged: if (text !== editorRow.text) editorRow.edited(text)
                }
            }
        }
    }

    // One tile of the orientation row: a pad drawn upright or on its side
    // over its label; filled with ink while selected.
    component OrientationTile: Rectangle {
        id: tile
        property string value
        property string label
        property bool landscape: false
        property bool selected: false
        signal picked(string value)
        objectName: "orientationTile_" + value
        implicitHeight: tileColumn.implicitHeight + 44
        radius: 20
        color: tile.selected ? EventUI.ink : "white"
        border.width: 1
        border.color: tile.selected ? EventUI.ink : EventUI.line

        Column {
            id: tileColumn
            anchors.centerIn: parent
            spacing: 8
            Item {
                width: 60
                height: 34
                anchors.horizontalCenter: parent.horizontalCenter
                DeviceFrameView {
                    id: mockup
                    deviceId: "ipad-a16"
                    landscape: tile.landscape
                    readonly property real side: 26
                    width: mockup.aspect >= 1 ? side * 1.3 : side * mockup.aspect * 1.3
                    height: mockup.aspect >= 1 ? side * 1.3 / mockup.aspect : side * 1.3
                    anchors.centerIn: parent
                }
                // The pad's screen in the tile's icon colour.
                Rectangle {
                    x: mockup.x + mockup.screenRect.x
                    y: mockup.y + mockup.screenRect.y
                    width: mockup.screenRect.width
                    height: mockup.screenRect.height
                    radius: mockup.screenRadius
                    color: tile.selected ? "white" : EventUI.mute
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: tile.label
                textFormat: Text.PlainText
                font: Fonts.brand(13, Font.DemiBold)
                color: tile.selected ? "white" : EventUI.mute
            }
        }
        TapHandler {
            onTapped: tile.picked(tile.value)
        }
    }

    // An upload row of kind media.
    component MediaRow: AssetUploadRow {
        width: parent ? parent.width : 0
        kind: "media"
    }

    Component {
        id: attractSection
        InterfaceAttractSection {
            tabModel: tab.tabModel
        }
    }

    Component {
        id: digitalHostSection
        InterfaceDigitalHostSection {
            tabModel: tab.tabModel
        }
    }

    Component {
        id: orientationSection
        SectionColumn {
            spacing: tab.tabModel.contentSpacing
            HintParagraph {
                text: qsTr("This booth's capture screen runs on a fixed-orientation iPad or touchscreen, which has no rotation to detect automatically — tell it which way the screen is actually mounted.")
            }
            Row {
                width: parent.width
                spacing: 12
                OrientationTile {
                    width: (parent.width - 12) / 2
                    value: "portrait"
                    label: qsTr("Portrait")
                    selected: tab.values.screenOrientation !== undefined
                              && tab.tabModel.orientationSelected(value)
                    onPicked: value => tab.tabModel.setOrientation(value)
                }
                OrientationTile {
                    width: (parent.width - 12) / 2
                    value: "landscape"
                    label: qsTr("Landscape")
                    landscape: true
                    selected: tab.values.screenOrientation !== undefined
                              && tab.tabModel.orientationSelected(value)
                    onPicked: value => tab.tabModel.setOrientation(value)
                }
            }
        }
    }

    Component {
        id: autoStartSection
        SectionColumn {
            spacing: tab.tabModel.contentSpacing
            HintParagraph {
                text: qsTr("Automatically start and end booth operation based on the date and time of the event.")
            }
            // The row whose pop-up is open stands above the rows after it.
            ZIndexOnDropdownOpen {
                width: parent.width
                z: tab.tabModel.openDateField === "date" ? 10 : 0
                Column {
                    width: parent.width
                    spacing: 6
                    SettingsFieldLabel {
                        text: qsTr("Event date")
                    }
                    WebDateField {
                        objectName: "eventDateField"
                        width: parent.width
                        date: tab.tabModel.eventDay
                        isOpen: tab.tabModel.openDateField === "date"
                        placeholder: qsTr("Select date")
                        onEdited: value => tab.tabModel.pickDay(value)
                        onOpenRequested: open => tab.tabModel.setDateFieldOpen(open)
                    }
                }
            }
            ZIndexOnDropdownOpen {
                width: parent.width
                z: tab.tabModel.openDateField === "time" ? 10 : 0
                Column {
                    width: parent.width
                    spacing: 6
                    SettingsFieldLabel {
                        text: qsTr("Event start time")
                    }
                    WebTimeField {
                        objectName: "eventTimeField"
                        width: parent.width
                        time: tab.tabModel.eventTime
                        isOpen: tab.tabModel.openDateField === "time"
                        placeholder: qsTr("Select time")
                        onEdited: value => tab.tabModel.pickTime(value)
                        onOpenRequested: open => tab.tabModel.setTimeFieldOpen(open)
                    }
                }
            }
            Column {
                width: parent.width
                spacing: 6
                SettingsFieldLabel {
                    text: qsTr("Duration")
                }
                AppDropdownMenu {
                    id: durationMenu
                    objectName: "durationDropdown"
                    width: parent.width
                    height: 44
                    rows: Array.from(durationChoices.menuRows)
                    selectedID: ""

                    SettingsOptionsModel {
                        id: durationChoices
                        options: tab.tabModel.durationOptions
                        selection: String(tab.values.eventAutoStartDurationMinutes ?? "")
                        onChosen: value => tab.tabModel.setDuration(value)
                    }

                    Item {
                        width: durationMenu.width
                        height: 44
                        FieldSurface {
                            anchors.fill: parent
                            requestedRadius: 12
                            fallback: SettingsForm.fieldFallback
                        }
                        Text {
                            objectName: "durationTitle"
                            x: 14
                            width: parent.width - 28 - durationChevron.width
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: tab.tabModel.durationTitle
                            textFormat: Text.PlainText
                            font: Fonts.brand(14, Font.Normal)
                            color: SettingsForm.rowText
                        }
                        SymbolImage {
                            id: durationChevron
                            x: parent.width - 14 - width
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.down"
                            size: 11
                            color: SettingsForm.rowText
                        }
                    }
                }
            }
            MediaRow {
                objectName: "autoStartBackgroundRow"
                label: qsTr("Background photo or video")
                hint: qsTr("Shown behind the Operating Hours while the booth is closed.")
                urlValue: tab.values.eventAutoStartBackgroundUrl ?? ""
                actions: tab.tabModel.autoStartBackgroundActions
            }
        }
    }

    Component {
        id: disclaimerSection
        SectionColumn {
            spacing: tab.tabModel.contentSpacing
            HintParagraph {
                text: qsTr("Show a disclaimer before the capture can be taken.")
            }
            SettingsTextFieldRow {
                objectName: "disclaimerTitleRow"
                label: qsTr("Disclaimer title")
                placeholder: qsTr("Terms of Use")
                text: tab.values.disclaimerTitle ?? ""
                onEdited: text => tab.tabModel.setField("disclaimerTitle", text)
            }
            BodyEditor {
                objectName: "disclaimerBodyRow"
                label: qsTr("Disclaimer body")
                boxHeight: 160
                text: tab.tabModel.disclaimerText
                onEdited: text => tab.tabModel.setDisclaimerBody(text)
            }
            Text {
                width: parent.width
                text: qsTr("We're not lawyers — this text is a starting point, not legal advice.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(11, Font.Normal)
                color: SettingsForm.secondaryText
            }
        }
    }

    Component {
        id: handsFreeSection
        SectionColumn {
            spacing: tab.tabModel.contentSpacing
            HintParagraph {
                text: qsTr("Allow guests to start a capture session without touching the screen by using a hand gesture.")
            }
        }
    }

    Component {
        id: lockPinSection
        SectionColumn {
            spacing: tab.tabModel.contentSpacing
            HintParagraph {
                text: qsTr("Set a pin to prevent guests from changing event settings.")
            }
            SettingsTextFieldRow {
                objectName: "passcodeRow"
                label: qsTr("Passcode to open settings (all devices)")
                placeholder: qsTr("No passcode")
                echoMode: TextInput.Password
                text: tab.values.settingsPasscode ?? ""
                onEdited: text => tab.tabModel.setField("settingsPasscode", text)
            }
        }
    }

    Component {
        id: standbySection
        SectionColumn {
            spacing: tab.tabModel.contentSpacing
            HintParagraph {
                text: qsTr("Add a standby screen to let guests know the booth is unavailable.")
            }
            SettingsToggleRow {
                objectName: "standbyShowMessageRow"
                title: qsTr("Show message")
                description: qsTr("Turn off to show only the photo or video below, without any text — useful when your video already has the message in it.")
                isOn: tab.tabModel.standbyShowsMessage
                onEdited: on => tab.tabModel.setStandbyShowsMessage(on)
            }
            Column {
                objectName: "standbyMessageRow"
                visible: tab.tabModel.standbyShowsMessage
                width: parent.width
                spacing: 6
                BodyEditor {
                    label: qsTr("Message")
                    boxHeight: 80
                    text: tab.tabModel.standbyMessageText
                    onEdited: text => tab.tabModel.setStandbyMessage(text)
                }
                Text {
                    objectName: "standbyCounter"
                    text: tab.tabModel.standbyCounter
                    textFormat: Text.PlainText
                    font: Fonts.brand(12, Font.Normal)
                    color: SettingsForm.secondaryText
                }
            }
            MediaRow {
                objectName: "standbyMediaRow"
                label: qsTr("Standby screen media")
                hint: qsTr("Image or video shown behind the message (or on its own when the message is off).")
                urlValue: tab.values.standbyScreenMediaUrl ?? ""
                actions: tab.tabModel.standbyMediaActions
            }
        }
    }

    Component {
        id: startScreenSection
        SectionColumn {
            spacing: tab.tabModel.contentSpacing
            // Message.
            Column {
                objectName: "startMessageBlock"
                width: parent.width
                spacing: 16
                SettingsSectionHeader {
                    title: qsTr("Message")
                    hint: qsTr("The text above the capture buttons.")
                }
                SettingsColumns {
                    width: parent.width
                    leftRows: [
                        SettingsTextFieldRow {
                            objectName: "startTitleRow"
                            label: qsTr("Capture message, line 1")
                            placeholder: qsTr("Capture message, line 1")
                            text: tab.values.startTitle ?? ""
                            onEdited: text => tab.tabModel.setField("startTitle", text)
                        }
                    ]
                    rightRows: [
                        SettingsTextFieldRow {
                            objectName: "startSubtitleRow"
                            label: qsTr("Capture message, line 2")
                            placeholder: qsTr("none")
                            text: tab.values.startSubtitle ?? ""
                            onEdited: text => tab.tabModel.setField("startSubtitle", text)
                        }
                    ]
                }
                SettingsToggleRow {
                    title: qsTr("Hide the capture message on screen")
                    description: qsTr("Show only the capture buttons.")
                    divider: true
                    isOn: tab.values.startMessageHidden === true
                    onEdited: on => tab.tabModel.setField("startMessageHidden", on)
                }
                SettingsColumns {
                    width: parent.width
                    leftRows: [
                        FontFamilyRow {
                            width: parent ? parent.width : 0
                            label: qsTr("Font")
                            selection: tab.values.startTitleFontFamily ?? ""
                            onEdited: value => tab.tabModel.setField("startTitleFontFamily", value)
                        }
                    ]
                    rightRows: [
                        SettingsFontSizeRow {
                            label: qsTr("Size")
                            options: tab.tabModel.startTitleSizes
                            selection: tab.values.startTitleFontSize ?? ""
                            onEdited: value => tab.tabModel.setField("startTitleFontSize", value)
                        }
                    ]
                }
                SettingsColumns {
                    width: parent.width
                    leftRows: [
                        SettingsColorField {
                            width: parent ? parent.width : 0
                            label: qsTr("Title color")
                            hex: tab.values.titleColorHex ?? ""
                            onEdited: value => tab.tabModel.setField("titleColorHex", value)
                        }
                    ]
                    rightRows: [
                        SettingsColorField {
                            width: parent ? parent.width : 0
                            label: qsTr("Subtitle color")
                            hex: tab.values.subtitleColorHex ?? ""
                            onEdited: value => tab.tabModel.setField("subtitleColorHex", value)
                        }
                    ]
                }
                SettingsOutlineButton {
                    objectName: "resetTextStyleButton"
                    title: qsTr("Reset text style to defaults")
                    onClicked: tab.tabModel.resetTextStyle()
                }
            }
            Rule {}
            // Background.
            Column {
                objectName: "startBackgroundBlock"
                width: parent.width
                spacing: 16
                SettingsSectionHeader {
                    title: qsTr("Background")
                }
                SettingsCompactSegments {
                    selection: tab.values.startScreenBackgroundMode ?? ""
                    options: tab.tabModel.startBackgroundOptions
                    onEdited: value => tab.tabModel.setField("startScreenBackgroundMode", value)
                }
                MediaRow {
                    objectName: "startImageRow"
                    kind: "picture"
                    visible: tab.tabModel.startBackgroundContent === "image"
                    label: qsTr("Start screen image")
                    hint: qsTr("PNG or JPEG.")
                    urlValue: tab.values.startScreenImageUrl ?? ""
                    actions: tab.tabModel.startImageActions
                }
                SettingsSegmentedRow {
                    visible: tab.tabModel.startBackgroundContent === "image"
                    label: qsTr("Image fit")
                    selection: tab.values.startScreenImageFit ?? ""
                    options: tab.tabModel.imageFitOptions
                    onEdited: value => tab.tabModel.setField("startScreenImageFit", value)
                }
                SettingsColorField {
                    width: parent ? parent.width : 0
                    objectName: "startBackgroundColorRow"
                    visible: tab.tabModel.startBackgroundContent === "color"
                    label: qsTr("Background color")
                    hex: tab.values.backgroundStartColorHex ?? ""
                    onEdited: value => tab.tabModel.setField("backgroundStartColorHex", value)
                }
                HintParagraph {
                    objectName: "cameraBackgroundText"
                    visible: tab.tabModel.startBackgroundContent === "camera"
                    text: qsTr("Shows a live view from the booth's camera instead of an image or color.")
                }
            }
            Rule {}
            // Buttons.
            Column {
                objectName: "startButtonsBlock"
                width: parent.width
                spacing: 4
                SettingsSectionHeader {
                    title: qsTr("Buttons")
                    hint: qsTr("The capture buttons on the start screen.")
                }
                SettingsToggleRow {
                    title: qsTr("Show gallery button")
                    isOn: tab.tabModel.galleryShown
                    onEdited: on => tab.tabModel.setGalleryShown(on)
                }
                SettingsSegmentedRow {
                    label: qsTr("Position of buttons")
                    selection: tab.values.startScreenButtonsPosition ?? ""
                    options: tab.tabModel.buttonPositionOptions
                    onEdited: value => tab.tabModel.setField("startScreenButtonsPosition", value)
                }
                SettingsToggleRow {
                    title: qsTr("Glass banner behind buttons")
                    isOn: tab.values.startScreenButtonsGlass === true
                    onEdited: on => tab.tabModel.setField("startScreenButtonsGlass", on)
                }
                SettingsSliderRow {
                    objectName: "buttonSizeRow"
                    topPadding: 8
                    bottomPadding: 8
                    label: qsTr("Button size")
                    value: tab.tabModel.buttonScaleValue
                    from: 60
                    to: 160
                    step: 5
                    formatted: tab.tabModel.buttonScaleText
                    onEdited: value => tab.tabModel.setButtonScale(value)
                }
                SettingsToggleRow {
                    title: qsTr("Arrange buttons freely")
                    description: qsTr("Drag the buttons in the preview.")
                    isOn: tab.values.startScreenButtonsCustomLayout === true
                    onEdited: on => tab.tabModel.setField("startScreenButtonsCustomLayout", on)
                }
                SettingsToggleRow {
                    objectName: "customizeButtonsRow"
                    title: qsTr("Customize buttons")
                    description: qsTr("Label font, colours, per-mode label text and custom icons.")
                    isOn: tab.values.customizeButtonsEnabled === true
                    onEdited: on => tab.tabModel.setField("customizeButtonsEnabled", on)
                }
                Item {
                    width: 1
                    height: 8
                }
                SettingsOutlineButton {
                    objectName: "resetButtonsButton"
                    title: qsTr("Reset buttons to default")
                    onClicked: tab.tabModel.resetButtons()
                }
            }
            Loader {
                objectName: "buttonCustomizationGroup"
                width: parent.width
                active: tab.values.customizeButtonsEnabled === true
                visible: active
                sourceComponent: customizationGroup
            }
        }
    }

    Component {
        id: customizationGroup
        Column {
            width: parent ? parent.width : 0
            spacing: 20
            FontFamilyRow {
                width: parent ? parent.width : 0
                label: qsTr("Button label font")
                selection: tab.values.captureButtonFontFamily ?? ""
                onEdited: value => tab.tabModel.setField("captureButtonFontFamily", value)
            }
            SettingsColorField {
                width: parent ? parent.width : 0
                label: qsTr("Circle color")
                hex: tab.values.primaryColorHex ?? ""
                onEdited: value => tab.tabModel.setField("primaryColorHex", value)
            }
            SettingsColorField {
                width: parent ? parent.width : 0
                label: qsTr("Icon color")
                hex: tab.values.buttonIconColorHex ?? ""
                onEdited: value => tab.tabModel.setField("buttonIconColorHex", value)
            }
            SettingsColorField {
                width: parent ? parent.width : 0
                label: qsTr("Label color")
                hex: tab.values.captureButtonLabelColorHex ?? ""
                onEdited: value => tab.tabModel.setField("captureButtonLabelColorHex", value)
            }
            Repeater {
                model: tab.tabModel.customizationKeys
                delegate: Column {
                    id: customization
                    required property string modelData
                    objectName: "customizationRow_" + modelData
                    width: parent ? parent.width : 0
                    topPadding: 8
                    spacing: 12
                    Text {
                        text: tab.tabModel.customizationTitle(customization.modelData)
                        textFormat: Text.PlainText
                        font: Fonts.brand(12, Font.DemiBold)
                        color: SettingsForm.secondaryText
                    }
                    SettingsTextFieldRow {
                        label: qsTr("Label text")
                        placeholder: tab.tabModel.defaultButtonLabel(customization.modelData)
                        text: tab.values && tab.tabModel.buttonLabel(customization.modelData)
                        onEdited: text => tab.tabModel.setButtonLabel(customization.modelData, text)
                    }
                    AssetUploadRow {
                        width: parent.width
                        label: qsTr("Custom icon image")
                        hint: qsTr("Overrides the default icon for this button.")
                        urlValue: tab.values && tab.tabModel.buttonImageUrl(customization.modelData)
                        kind: "media"
                        actions: tab.tabModel.iconActions(customization.modelData)
                    }
                }
            }
        }
    }

    Component {
        id: virtualHeaderSection
        SectionColumn {
            spacing: tab.tabModel.contentSpacing
            HintParagraph {
                text: qsTr("The title block on your Virtual Booth start screen — logo, title and subtitle, shown straight on the page background.")
            }
            MediaRow {
                objectName: "virtualLogoRow"
                label: qsTr("Logo")
                hint: qsTr("Shown above the title. Nothing is shown unless you add a logo here.")
                urlValue: tab.values.virtualHeaderLogoUrl ?? ""
                actions: tab.tabModel.virtualLogoActions
            }
            SettingsTextFieldRow {
                label: qsTr("Title")
                placeholder: qsTr("Title")
                text: tab.values.startTitle ?? ""
                onEdited: text => tab.tabModel.setField("startTitle", text)
            }
            SettingsColorField {
                width: parent ? parent.width : 0
                label: qsTr("Title color")
                hex: tab.values.virtualHeroTitleColorHex ?? ""
                onEdited: value => tab.tabModel.setField("virtualHeroTitleColorHex", value)
            }
            SettingsTextFieldRow {
                label: qsTr("Subtitle")
                placeholder: qsTr("none")
                text: tab.values.startSubtitle ?? ""
                onEdited: text => tab.tabModel.setField("startSubtitle", text)
            }
            SettingsColorField {
                width: parent ? parent.width : 0
                label: qsTr("Subtitle color")
                hex: tab.values.virtualHeroSubtitleColorHex ?? ""
                onEdited: value => tab.tabModel.setField("virtualHeroSubtitleColorHex", value)
            }
            FontFamilyRow {
                width: parent ? parent.width : 0
                label: qsTr("Title font")
                selection: tab.tabModel.heroFontShown
                onEdited: value => tab.tabModel.setHeroFont(value)
            }
            FontFamilyRow {
                width: parent ? parent.width : 0
                label: qsTr("Subtitle font")
                selection: tab.tabModel.heroSubtitleFontShown
                onEdited: value => tab.tabModel.setHeroSubtitleFont(value)
            }
            HintParagraph {
                text: qsTr("System keeps the page's own font, Lexend.")
            }
            SettingsFontSizeRow {
                objectName: "heroTitleSizeRow"
                label: qsTr("Title size")
                options: tab.tabModel.heroTitleSizes
                selection: tab.tabModel.heroTitleSizeText
                onEdited: value => tab.tabModel.setHeroTitleSize(value)
            }
            HintParagraph {
                text: qsTr("Auto is large on a desktop and scales down on a phone.")
            }
        }
    }

    Component {
        id: virtualBackgroundSection
        SectionColumn {
            spacing: tab.tabModel.contentSpacing
            HintParagraph {
                text: qsTr("The background of your Virtual Booth's start screen. Upload a photo, or use a plain colour.")
            }
            SettingsSegmentedRow {
                label: qsTr("Background type")
                selection: tab.values.startScreenBackgroundMode ?? ""
                options: tab.tabModel.virtualBackgroundOptions
                onEdited: value => tab.tabModel.setField("startScreenBackgroundMode", value)
            }
            MediaRow {
                objectName: "virtualBackgroundImageRow"
                visible: tab.tabModel.virtualBackgroundShowsImage
                label: qsTr("Background image")
                hint: qsTr("Shown behind the title and the start button.")
                urlValue: tab.values.startScreenImageUrl ?? ""
                actions: tab.tabModel.virtualBackgroundActions
            }
            SettingsColorField {
                width: parent ? parent.width : 0
                objectName: "virtualBackgroundColorRow"
                visible: !tab.tabModel.virtualBackgroundShowsImage
                label: qsTr("Background color")
                hex: tab.values.backgroundStartColorHex ?? ""
                onEdited: value => tab.tabModel.setField("backgroundStartColorHex", value)
            }
        }
    }

    Component {
        id: virtualFullScreenSection
        SectionColumn {
            spacing: tab.tabModel.contentSpacing
            HintParagraph {
                text: qsTr("Use one image or video for the whole page, instead of the separate header and background.")
            }
            SettingsToggleRow {
                title: qsTr("Use a full-screen image or video")
                description: qsTr("The title and the start button show on top of it.")
                isOn: tab.values.virtualFullScreenEnabled === true
                onEdited: on => tab.tabModel.setField("virtualFullScreenEnabled", on)
            }
            MediaRow {
                objectName: "virtualFullScreenRow"
                visible: tab.values.virtualFullScreenEnabled === true
                label: qsTr("Full-screen image or video")
                hint: qsTr("PNG, JPEG or MP4. Fills the whole page.")
                urlValue: tab.values.virtualFullScreenUrl ?? ""
                actions: tab.tabModel.virtualFullScreenActions
            }
        }
    }

    Component {
        id: virtualStartButtonSection
        SectionColumn {
            spacing: tab.tabModel.contentSpacing
            HintParagraph {
                text: qsTr("Upload your own image to replace the \"Start the booth\" button on the start screen.")
            }
            MediaRow {
                objectName: "virtualStartButtonRow"
                label: qsTr("Start button graphic")
                hint: qsTr("Replaces the default \"Start the booth\" button (a white pill with a camera icon). A PNG with a transparent background works best.")
                urlValue: tab.values.virtualStartButtonImageUrl ?? ""
                actions: tab.tabModel.virtualStartButtonActions
            }
        }
    }
}
