// The sections below are components that reach the tab's ids; Qt 6.4 runs
// them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The live gallery tab of the settings editor: the "Live Gallery" panel with
// its four sections (branding and password protection with their switches),
// the gallery options with the end-of-event and storage blocks, the password
// rows and the empty state with its picture tile. Every row writes through
// EventLiveGallerySettingsTabModel, which decides what shows and every text.
SettingsTabBody {
    id: tab
    objectName: "eventLiveGallerySettingsTab"
    property EventSettingsViewModel editorModel
    // A model made elsewhere (fixtures); else the tab's own.
    property EventLiveGallerySettingsTabModel model: null
    readonly property EventLiveGallerySettingsTabModel tabModel: tab.model ? tab.model : ownModel
    readonly property var values: tab.controller ? tab.controller.form.values : ({})

    controller: tab.tabModel.controller
    bannerSpacing: 12

    EventLiveGallerySettingsTabModel {
        id: ownModel
        editor: tab.model ? null : tab.editorModel
    }

    MacSettingsPanel {
        objectName: "liveGalleryPanel"
        width: tab.width
        navTitle: qsTr("Live Gallery")
        navDescription: qsTr("The page guests open to see their captures.")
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
            objectName: "optionsSection"
            width: parent.width
            active: tab.tabModel.content === "options"
            visible: active
            sourceComponent: optionsSection
        }
        Loader {
            objectName: "brandingSection"
            width: parent.width
            active: tab.tabModel.content === "branding"
            visible: active
            sourceComponent: HintParagraph {
                text: qsTr("Apply designs from the Branding Settings or disable to set custom branding settings for the Live Gallery.")
            }
        }
        Loader {
            objectName: "passwordSection"
            width: parent.width
            active: tab.tabModel.content === "password"
            visible: active
            sourceComponent: passwordSection
        }
        Loader {
            objectName: "emptyStateSection"
            width: parent.width
            active: tab.tabModel.content === "emptyState"
            visible: active
            sourceComponent: emptyStateSection
        }
    }

    component HintParagraph: Text {
        width: parent ? parent.width : 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Medium)
        color: EventUI.mute
    }

    component Rule: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: EventUI.line
    }

    // The tab's outlined button: Lexend 13 semibold, 22 in from each side,
    // 42 high, a 1-point "#CFCFCF" capsule and no fill.
    component OutlineButton: Rectangle {
        id: outline
        property string title
        signal clicked
        width: outlineTitle.implicitWidth + 44
        height: 42
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: SettingsForm.outline
        opacity: outline.enabled ? 1 : 0.5
        Text {
            id: outlineTitle
            anchors.centerIn: parent
            text: outline.title
            textFormat: Text.PlainText
            font: Fonts.lexend(13, Font.DemiBold)
            color: EventUI.ink
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: outline.clicked()
        }
    }

    // A label and its value on one line, 6 apart.
    component Stat: Row {
        property string label
        property string value
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.label
            textFormat: Text.PlainText
            font: Fonts.brand(14, Font.DemiBold)
            color: EventUI.ink
        }
        Text {
            objectName: "statValue"
            anchors.verticalCenter: parent.verticalCenter
            text: parent.value
            textFormat: Text.PlainText
            font: Fonts.brand(14, Font.Bold)
            color: EventUI.ink
        }
    }

    Component {
        id: optionsSection
        Column {
            width: parent ? parent.width : 0
            spacing: 22

            Column {
                objectName: "optionsTop"
                width: parent.width
                spacing: 22
                SettingsToggleRow {
                    objectName: "enableGalleryRow"
                    title: qsTr("Enable Live Gallery")
                    description: qsTr("Guests open their photos from a link or QR code.")
                    isOn: tab.values.sharedGalleryEnabled === true
                    divider: true
                    onEdited: on => tab.tabModel.setField("sharedGalleryEnabled", on)
                }
                Column {
                    width: parent.width
                    spacing: 12
                    SettingsSectionHeader {
                        title: qsTr("Capture display preferences")
                    }
                    SettingsRadioList {
                        objectName: "displayModeList"
                        value: tab.values.galleryCaptureDisplayMode ?? ""
                        options: tab.tabModel.displayModeOptions
                        onEdited: value => tab.tabModel.setField("galleryCaptureDisplayMode", value)
                    }
                }
                SettingsToggleRow {
                    objectName: "zipDownloadRow"
                    title: qsTr("Allow zip download")
                    isOn: tab.values.galleryDownloadAllEnabled === true
                    onEdited: on => tab.tabModel.setField("galleryDownloadAllEnabled", on)
                }
            }
            Rule {}
            Column {
                objectName: "endOfEvent"
                width: parent.width
                spacing: 22
                // Sending and copying stay in sight with the client fields above the docked keyboard.
                KeyboardKeep.items: [galleryActions]
                SettingsSectionHeader {
                    title: qsTr("End of event gallery")
                    hint: qsTr("Email the gallery to your client when the event finishes.")
                }
                SettingsColumns {
                    leftRows: [
                        SettingsTextFieldRow {
                            objectName: "clientNameRow"
                            label: qsTr("Client name")
                            placeholder: qsTr("Optional")
                            text: tab.values.clientName ?? ""
                            onEdited: text => tab.tabModel.setField("clientName", text)
                        }
                    ]
                    rightRows: [
                        SettingsTextFieldRow {
                            objectName: "clientEmailRow"
                            label: qsTr("Client email")
                            placeholder: qsTr("Required to send")
                            text: tab.values.clientEmail ?? ""
                            onEdited: text => tab.tabModel.setField("clientEmail", text)
                        }
                    ]
                }
                SettingsToggleRow {
                    objectName: "autoSendRow"
                    title: qsTr("Automatically email the gallery when the event ends")
                    isOn: tab.values.galleryAutoSendOnEnd === true
                    onEdited: on => tab.tabModel.setField("galleryAutoSendOnEnd", on)
                }
                Flow {
                    id: galleryActions
                    width: parent.width
                    spacing: 10
                    OutlineButton {
                        objectName: "sendGalleryEmailButton"
                        title: tab.tabModel.sendButtonTitle
                        enabled: !tab.tabModel.sendingGalleryEmail
                        onClicked: tab.tabModel.sendGalleryEmail()
                    }
                    OutlineButton {
                        objectName: "copyLinkButton"
                        title: tab.tabModel.copyButtonTitle
                        enabled: !tab.tabModel.copying
                        onClicked: tab.tabModel.copy()
                    }
                    Text {
                        objectName: "galleryEmailResult"
                        visible: tab.tabModel.galleryEmailResult !== ""
                        height: 42
                        verticalAlignment: Text.AlignVCenter
                        text: tab.tabModel.galleryEmailResult
                        textFormat: Text.PlainText
                        font: Fonts.brand(12.5, Font.Medium)
                        color: EventUI.mute
                    }
                }
            }
            Rule {}
            Column {
                objectName: "storage"
                width: parent.width
                spacing: 14
                SettingsSectionHeader {
                    title: qsTr("Storage")
                }
                HintParagraph {
                    objectName: "deletedText"
                    visible: tab.tabModel.storageDeleted
                    text: tab.tabModel.deletedText
                }
                Row {
                    objectName: "storageFigures"
                    visible: !tab.tabModel.storageDeleted
                    spacing: 40
                    Stat {
                        label: qsTr("Media stored")
                        value: tab.tabModel.mediaStoredText
                    }
                    Stat {
                        label: qsTr("Storage used")
                        value: tab.tabModel.storageUsedText
                    }
                }
                HintParagraph {
                    objectName: "expiryText"
                    visible: !tab.tabModel.storageDeleted
                    text: tab.tabModel.expiryText
                }
            }
        }
    }

    Component {
        id: passwordSection
        Column {
            objectName: "passwordRows"
            width: parent ? parent.width : 0
            spacing: 16
            enabled: tab.tabModel.passwordOn
            opacity: tab.tabModel.passwordOn ? 1 : 0.4

            HintParagraph {
                text: qsTr("Require visitors to enter a password to view the gallery.")
            }
            SettingsTextFieldRow {
                objectName: "passwordRow"
                label: qsTr("Gallery password")
                placeholder: qsTr("No passcode")
                text: tab.tabModel.passcodeText
                onEdited: text => tab.tabModel.setPasscode(text)
            }
            SettingsTextFieldRow {
                objectName: "passwordHintRow"
                label: qsTr("Password hint")
                placeholder: qsTr("No hint")
                text: tab.values.galleryPasswordHint ?? ""
                onEdited: text => tab.tabModel.setPasswordHint(text)
            }
            SettingsToggleRow {
                objectName: "sharePasswordRow"
                title: qsTr("Share password with guests")
                description: qsTr("Emails sent to guests will contain the Live Gallery password along with the captures.")
                isOn: tab.values.gallerySharePasswordWithGuests === true
                onEdited: on => tab.tabModel.setField("gallerySharePasswordWithGuests", on)
            }
        }
    }

    Component {
        id: emptyStateSection
        Column {
            width: parent ? parent.width : 0
            spacing: 12

            HintParagraph {
                text: qsTr("Customize text and image your guests will see when there are no captures.")
            }
            MacFilePickerButton {
                id: picker
                objectName: "emptyStateImagePicker"
                width: parent.width
                height: 100 + barText.implicitHeight + 20
                contentTypes: ["public.png", "public.jpeg"]
                enabled: !tab.tabModel.uploadingEmptyStateImage
                onPicked: (data, mimeType) => tab.tabModel.pickEmptyStateImage(data, mimeType)

                Item {
                    width: picker.width
                    height: picker.height
                    Column {
                        width: picker.width
                        Rectangle {
                            objectName: "emptyStatePreview"
                            width: parent.width
                            height: 100
                            color: tab.tabModel.tileColor("previewFill", DeviceIdiom.macLightPalette)
                            Image {
                                objectName: "emptyStateImage"
                                anchors.fill: parent
                                anchors.margins: 20
                                visible: !tab.tabModel.showsUnknownImage
                                source: tab.tabModel.emptyStateImageSource
                                fillMode: Image.PreserveAspectFit
                                asynchronous: true
                            }
                            Text {
                                objectName: "unknownImageGlyph"
                                anchors.centerIn: parent
                                visible: tab.tabModel.showsUnknownImage
                                text: "?"
                                textFormat: Text.PlainText
                                font.pixelSize: 24
                                color: tab.tabModel.tileColor("glyph", DeviceIdiom.macLightPalette)
                            }
                        }
                        Rectangle {
                            width: parent.width
                            height: barText.implicitHeight + 20
                            color: tab.tabModel.tileColor("barFill", DeviceIdiom.macLightPalette)
                            Text {
                                id: barText
                                objectName: "uploadBarText"
                                anchors.centerIn: parent
                                text: tab.tabModel.uploadBarText
                                textFormat: Text.PlainText
                                font: Fonts.brand(12, Font.DemiBold)
                                color: tab.tabModel.tileColor("barText", DeviceIdiom.macLightPalette)
                            }
                        }
                    }
                    // The tile's rounded corners, in the card's white.
                    RoundedCornerMask {
                        cornerRadius: 10
                        maskColor: "white"
                    }
                }
            }
            SettingsTextArea {
                objectName: "emptyStateTextRow"
                label: qsTr("Empty state text")
                placeholder: qsTr("Nothing to see here yet.\nCheck back soon!")
                text: tab.values.galleryEmptyStateText ?? ""
                onEdited: text => tab.tabModel.setEmptyStateText(text)
            }
        }
    }
}
