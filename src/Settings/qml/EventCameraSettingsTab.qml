// The sections below are components that reach the tab's ids; Qt 6.4 runs
// them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The camera tab of the settings editor: the "Camera" panel with one
// navigation row per section the booth type offers (Autostart with its
// switch) and the active section's rows. Every row writes one field of the
// editor's camera body through the controller, which autosaves it; the DSLR
// rotation goes to this computer's DSLR controller instead. What shows and
// every text is EventCameraSettingsTabModel's.
SettingsTabBody {
    id: tab
    objectName: "eventCameraSettingsTab"
    property EventSettingsViewModel editorModel
    readonly property var values: tab.controller ? tab.controller.form.values : ({})

    controller: tabModel.controller
    bannerSpacing: 10

    EventCameraSettingsTabModel {
        id: tabModel
        editor: tab.editorModel
    }

    MacSettingsPanel {
        objectName: "cameraPanel"
        width: tab.width
        navTitle: qsTr("Camera")
        navDescription: qsTr("Control the booth camera.")
        items: Array.from(tabModel.navItems)
        selected: tabModel.activeSub
        title: tabModel.activeSub
        description: tabModel.description
        hasHeaderToggle: tabModel.hasHeaderToggle
        headerToggleOn: tabModel.autostartEnabled
        showPreview: true
        onSelect: itemId => tabModel.select(itemId)
        onHeaderToggled: on => tabModel.setAutostartEnabled(on)

        Loader {
            objectName: "deviceDefaultsSection"
            width: parent.width
            active: tabModel.content === "deviceDefaults"
            visible: active
            sourceComponent: deviceDefaults
        }
        Loader {
            objectName: "dslrDefaultsSection"
            width: parent.width
            active: tabModel.content === "dslrDefaults"
            visible: active
            sourceComponent: dslrDefaults
        }
        Loader {
            objectName: "cameraSettingsSection"
            width: parent.width
            active: tabModel.content === "cameraSettings"
            visible: active
            sourceComponent: cameraSettingsRows
        }
        Loader {
            objectName: "autostartSection"
            width: parent.width
            active: tabModel.content === "autostart"
            visible: active
            sourceComponent: autostartSection
        }
        Loader {
            objectName: "photoFieldsSection"
            width: parent.width
            active: tabModel.content === "photoFields"
            visible: active
            sourceComponent: DslrFields {
                prefix: "photo"
                model: tabModel
                values: tab.values
                onEdited: (field, value) => tabModel.setField(field, value)
            }
        }
        Loader {
            objectName: "videoFieldsSection"
            width: parent.width
            active: tabModel.content === "videoFields"
            visible: active
            sourceComponent: DslrFields {
                prefix: "video"
                model: tabModel
                values: tab.values
                onEdited: (field, value) => tabModel.setField(field, value)
            }
        }
    }

    // A bold run and a plain one on the soft card (both from the model,
    // escaped).
    component NoteCard: Rectangle {
        id: card
        property string styledText
        width: parent ? parent.width : 0
        implicitHeight: noteText.implicitHeight + 32
        radius: 18
        color: EventUI.soft
        Text {
            id: noteText
            objectName: "noteText"
            x: 16
            y: 16
            width: card.width - 32
            text: card.styledText
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            font: Fonts.brand(13.5, Font.Medium)
            color: EventUI.ink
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

    // A radio list under a section heading, 12 apart.
    component RadioSection: Column {
        id: radioSection
        property string heading
        property string field
        property var options: []
        property var values: ({})
        signal edited(string field, string value)
        width: parent ? parent.width : 0
        spacing: 12
        SettingsSectionHeader {
            title: radioSection.heading
        }
        SettingsRadioList {
            objectName: "radioList_" + radioSection.field
            value: radioSection.values[radioSection.field] ?? ""
            options: radioSection.options
            onEdited: value => radioSection.edited(radioSection.field, value)
        }
    }

    // The DSLR fields of one prefix: ISO mode and value, shutter speed and
    // aperture, white balance.
    component DslrFields: Column {
        id: dslr
        property string prefix
        property EventCameraSettingsTabModel model
        property var values: ({})
        signal edited(string field, string value)
        readonly property var fields: dslr.model ? dslr.model.dslrFields(dslr.prefix) : ({})
        readonly property var isoMode: dslr.values[dslr.fields.isoMode]
        width: parent ? parent.width : 0
        spacing: 22

        SettingsColumns {
            leftRows: [
                SettingsSegmentedRow {
                    objectName: dslr.prefix + "IsoModeRow"
                    label: qsTr("ISO")
                    selection: dslr.isoMode ?? ""
                    options: dslr.model ? dslr.model.isoModeOptions : []
                    onEdited: value => dslr.edited(dslr.fields.isoMode, value)
                }
            ]
            rightRows: [
                SettingsPickerRow {
                    objectName: dslr.prefix + "IsoValueRow"
                    label: qsTr("ISO value")
                    enabled: dslr.model !== null && dslr.model.isoValueEnabled(dslr.isoMode)
                    opacity: dslr.model ? dslr.model.isoValueOpacity(dslr.isoMode) : 0.4
                    selection: dslr.values[dslr.fields.isoValue] ?? ""
                    options: dslr.model ? dslr.model.isoOptions : []
                    onEdited: value => dslr.edited(dslr.fields.isoValue, value)
                }
            ]
        }
        SettingsColumns {
            leftRows: [
                SettingsPickerRow {
                    objectName: dslr.prefix + "ShutterSpeedRow"
                    label: qsTr("Shutter speed")
                    selection: dslr.values[dslr.fields.shutterSpeed] ?? ""
                    options: dslr.model ? dslr.model.shutterSpeedOptions : []
                    onEdited: value => dslr.edited(dslr.fields.shutterSpeed, value)
                }
            ]
            rightRows: [
                SettingsPickerRow {
                    objectName: dslr.prefix + "ApertureRow"
                    label: qsTr("Aperture")
                    selection: dslr.values[dslr.fields.aperture] ?? ""
                    options: dslr.model ? dslr.model.apertureOptions : []
                    onEdited: value => dslr.edited(dslr.fields.aperture, value)
                }
            ]
        }
        SettingsPickerRow {
            objectName: dslr.prefix + "WhiteBalanceRow"
            label: qsTr("White balance")
            selection: dslr.values[dslr.fields.whiteBalance] ?? ""
            options: dslr.model ? dslr.model.whiteBalanceOptions : []
            onEdited: value => dslr.edited(dslr.fields.whiteBalance, value)
        }
    }

    // Auto exposure, exposure compensation, auto white balance.
    Component {
        id: cameraSettingsRows
        Column {
            width: parent ? parent.width : 0
            SettingsToggleRow {
                objectName: "autoExposureRow"
                title: qsTr("Auto exposure")
                isOn: tab.values.autoExposureEnabled === true
                divider: true
                onEdited: on => tabModel.setField("autoExposureEnabled", on)
            }
            SettingsSliderRow {
                objectName: "exposureRow"
                topPadding: 16
                bottomPadding: 16
                label: qsTr("Exposure compensation")
                value: tab.values.exposureCompensation ?? 0
                from: -2
                to: 2
                step: 0.1
                formatted: tabModel.exposureText(tab.values.exposureCompensation)
                onEdited: value => tabModel.setField("exposureCompensation", value)
            }
            SettingsToggleRow {
                objectName: "autoWhiteBalanceRow"
                title: qsTr("Auto white balance")
                isOn: tab.values.autoWhiteBalanceEnabled === true
                onEdited: on => tabModel.setField("autoWhiteBalanceEnabled", on)
            }
        }
    }

    Component {
        id: deviceDefaults
        Column {
            width: parent ? parent.width : 0
            spacing: 22

            NoteCard {
                objectName: "deviceNote"
                visible: tabModel.showsDeviceNote
                styledText: tabModel.deviceNoteStyled
            }
            RadioSection {
                objectName: "cameraChoice"
                heading: qsTr("Camera")
                field: "cameraFacing"
                options: tabModel.cameraOptions
                values: tab.values
                onEdited: (field, value) => tabModel.setField(field, value)
            }
            Column {
                objectName: "aspectAndMirroring"
                visible: tabModel.showsAspectAndMirroring
                width: parent.width
                spacing: 22
                RadioSection {
                    heading: qsTr("Aspect ratio")
                    field: "aspectRatioPreset"
                    options: tabModel.aspectRatioOptions
                    values: tab.values
                    onEdited: (field, value) => tabModel.setField(field, value)
                }
                SettingsToggleRow {
                    objectName: "mirroringRow"
                    title: qsTr("Mirroring")
                    description: qsTr("Flip the picture like a mirror.")
                    isOn: tab.values.mirroringEnabled === true
                    onEdited: on => tabModel.setField("mirroringEnabled", on)
                }
            }
            Rule {}
            Column {
                width: parent.width
                spacing: 12
                SettingsSectionHeader {
                    title: qsTr("Camera settings")
                }
                Loader {
                    width: parent.width
                    sourceComponent: cameraSettingsRows
                }
            }
        }
    }

    Component {
        id: dslrDefaults
        Column {
            width: parent ? parent.width : 0
            spacing: 22

            NoteCard {
                objectName: "dslrNote"
                styledText: tabModel.dslrNoteStyled
            }
            Column {
                objectName: "rotationSection"
                width: parent.width
                spacing: 12
                SettingsSectionHeader {
                    title: qsTr("Camera rotation")
                    hint: qsTr("Only on this computer. It is not synced to other devices.")
                }
                // The tab's own dropdown: no mark at the current option.
                AppDropdownMenu {
                    id: rotationMenu
                    objectName: "rotationDropdown"
                    width: parent.width
                    height: 54
                    rows: Array.from(rotationChoices.menuRows)
                    selectedID: ""

                    SettingsOptionsModel {
                        id: rotationChoices
                        options: tabModel.rotationOptions
                        selection: tabModel.rotation
                        onChosen: value => tabModel.setRotation(value)
                    }

                    Item {
                        width: rotationMenu.width
                        height: 54
                        FieldSurface {
                            anchors.fill: parent
                            requestedRadius: 18
                            fallback: SettingsForm.fieldFallback
                        }
                        Text {
                            objectName: "rotationTitle"
                            x: 18
                            width: parent.width - 36 - rotationChevron.width
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: tabModel.rotationTitle
                            textFormat: Text.PlainText
                            font: Fonts.brand(15, Font.Medium)
                            color: EventUI.ink
                        }
                        SymbolImage {
                            id: rotationChevron
                            x: parent.width - 18 - width
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.down"
                            size: 12
                            color: EventUI.ink
                        }
                    }
                }
            }
            Rule {}
            RadioSection {
                objectName: "dslrAspectRatio"
                heading: qsTr("Aspect ratio")
                field: "aspectRatioPreset"
                options: tabModel.aspectRatioOptions
                values: tab.values
                onEdited: (field, value) => tabModel.setField(field, value)
            }
            Rule {}
            Column {
                objectName: "dslrPhotoSettings"
                width: parent.width
                spacing: 22
                SettingsSectionHeader {
                    title: qsTr("Photo settings")
                }
                DslrFields {
                    prefix: "photo"
                    model: tabModel
                    values: tab.values
                    onEdited: (field, value) => tabModel.setField(field, value)
                }
            }
        }
    }

    Component {
        id: autostartSection
        Column {
            width: parent ? parent.width : 0
            spacing: 16
            HintParagraph {
                text: qsTr("The capture starts when the iPhone is moved.")
            }
            SettingsSliderRow {
                objectName: "sensitivityRow"
                label: qsTr("Sensitivity")
                value: tabModel.sensitivityValue(tab.values.slowMoAutoStartSensitivity)
                from: 0
                to: 100
                step: 5
                formatted: tabModel.sensitivityText(tab.values.slowMoAutoStartSensitivity)
                onEdited: value => tabModel.setSensitivity(value)
            }
            HintParagraph {
                text: qsTr("Higher starts the recording on a gentler movement. Lower needs a bigger movement.")
            }
        }
    }
}
