// The inline components and delegates below reach the section's id; Qt 6.4
// runs them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// The modes tab's slow-motion page ("Slo-Mo" and "360 Video"): the camera
// note for DSLR and Mirror booths, intro and outro, the Recording and
// Timeline blocks, overlays and sound, and the general rows with the reset.
// Every text and decision is the tab model's; rows write through it.
Column {
    id: section
    objectName: "slowMoSection"
    property EventModesSettingsTabModel tabModel
    property var values: ({})
    readonly property color glyphColor: Vorquil.ink
    readonly property color chevronColor: Vorquil.inkSoft
    readonly property color activeOutline: Vorquil.navy

    width: parent ? parent.width : 0
    spacing: 22

    component Rule: Rectangle {
        width: section.width
        height: 1
        color: EventUI.line
    }

    // One figure: the label, ":" and the value.
    component Stat: Row {
        property string label
        property string value
        spacing: 4
        Text {
            text: parent.label + ":"
            textFormat: Text.PlainText
            font: Fonts.brand(13, Font.Medium)
            color: EventUI.mute
        }
        Text {
            text: parent.value
            textFormat: Text.PlainText
            font: Fonts.brand(13, Font.Bold)
            color: EventUI.ink
        }
    }

    component OverlayCaption: Text {
        width: parent ? parent.width : 0
        textFormat: Text.PlainText
        font: Fonts.brand(13, Font.DemiBold)
        color: EventUI.ink
        bottomPadding: 8
    }

    // 1. The camera note.
    Rectangle {
        objectName: "slowMoCameraNote"
        visible: section.tabModel.showsCameraNote
        width: section.width
        height: visible ? noteText.implicitHeight + 32 : 0
        radius: 18
        color: EventUI.soft
        Text {
            id: noteText
            x: 16
            y: 16
            width: parent.width - 32
            text: section.tabModel.cameraNoteText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(13.5, Font.Medium)
            color: EventUI.ink
        }
    }

    // 2. Intro and outro.
    SettingsColumns {
        objectName: "slowMoIntroOutro"
        width: section.width
        leftRows: [
            AssetUploadRow {
                objectName: "slowMoIntroRow"
                width: parent ? parent.width : 0
                label: qsTr("Intro video")
                hint: qsTr("Short clip before the 360 recording.")
                urlValue: section.values.slowMoIntroVideoUrl ?? ""
                kind: "media"
                actions: section.tabModel.slowMoIntroActions
            }
        ]
        rightRows: [
            AssetUploadRow {
                objectName: "slowMoOutroRow"
                width: parent ? parent.width : 0
                label: qsTr("Outro video")
                hint: qsTr("Short clip after the recording.")
                urlValue: section.values.slowMoOutroVideoUrl ?? ""
                kind: "media"
                actions: section.tabModel.slowMoOutroActions
            }
        ]
    }
    Rule {}

    // 3. Recording.
    Column {
        objectName: "slowMoRecordingBlock"
        width: section.width
        spacing: 22
        Component.onCompleted: section.tabModel.slowMoRecordingShown = true
        Component.onDestruction: section.tabModel.slowMoRecordingShown = false
        SettingsSectionHeader {
            title: qsTr("Recording")
        }
        SettingsSliderRow {
            objectName: "slowMoRecordingRow"
            width: parent.width
            label: qsTr("Recording duration")
            value: section.values.slowMoRecordingSeconds ?? 0
            from: 1
            to: 20
            step: 0.5
            formatted: section.tabModel.recordingSecondsText
            onEdited: v => section.tabModel.setSlowMoRecordingSeconds(v)
        }
        Row {
            objectName: "slowMoRecordingFigures"
            spacing: 18
            Stat {
                label: qsTr("Forwards")
                value: section.tabModel.forwardsText
            }
            Stat {
                label: qsTr("Backwards")
                value: section.tabModel.backwardsText
            }
            Stat {
                label: qsTr("Total")
                value: section.tabModel.totalText
            }
        }
        SettingsToggleRow {
            objectName: "slowMoReverseRow"
            width: parent.width
            title: qsTr("Reverse (Boomerang)")
            description: qsTr("Plays the recording forward, then backward.")
            isOn: section.values.slowMoReverseBoomerang ?? false
            onEdited: on => section.tabModel.setField("slowMoReverseBoomerang", on)
        }
    }
    Rule {}

    // 4. Timeline.
    Column {
        objectName: "slowMoTimelineBlock"
        width: section.width
        spacing: 22
        SettingsSectionHeader {
            title: qsTr("Timeline")
        }
        Grid {
            objectName: "slowMoPresets"
            width: parent.width
            columns: 2
            spacing: 10
            Repeater {
                model: section.tabModel.presetGlyphs
                delegate: Rectangle {
                    id: preset
                    required property var modelData
                    required property int index
                    objectName: "slowMoPreset_" + index
                    width: (section.width - 10) / 2
                    height: 40
                    radius: height / 2
                    color: EventUI.soft
                    border.width: section.tabModel.activePreset === preset.index ? 2 : 0
                    border.color: section.activeOutline
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Repeater {
                            model: preset.modelData
                            delegate: Row {
                                id: glyph
                                required property bool modelData
                                required property int index
                                spacing: 6
                                SymbolImage {
                                    visible: glyph.index > 0
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "chevron.right"
                                    size: 9
                                    color: section.chevronColor
                                }
                                TimelineSpeedIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    isSlow: glyph.modelData
                                    size: 14
                                    color: section.glyphColor
                                }
                            }
                        }
                    }
                    TapHandler {
                        onTapped: section.tabModel.applyPresetAt(preset.index)
                    }
                }
            }
        }
        Row {
            objectName: "slowMoTimelineFigures"
            spacing: 18
            Stat {
                label: qsTr("Final duration")
                value: section.tabModel.finalDurationText
            }
            Stat {
                label: qsTr("File size")
                value: section.tabModel.fileSizeText
            }
        }
        Repeater {
            model: section.tabModel.segments
            delegate: Rectangle {
                id: card
                required property string segmentId
                required property string title
                required property real durationSeconds
                required property string durationText
                required property real maxDuration
                required property real speed
                required property string speedText
                objectName: "slowMoSegmentCard"
                width: section.width
                height: cardColumn.implicitHeight + 32
                radius: 16
                color: "transparent"
                border.width: 1
                border.color: EventUI.line
                Column {
                    id: cardColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 14
                    Item {
                        width: parent.width
                        height: deleteButton.implicitHeight
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.title
                            textFormat: Text.PlainText
                            font: Fonts.brand(14.5, Font.Bold)
                            color: EventUI.ink
                        }
                        SettingsOutlineButton {
                            id: deleteButton
                            objectName: "slowMoSegmentDelete"
                            anchors.right: parent.right
                            title: qsTr("Delete")
                            onClicked: section.tabModel.deleteSegment(card.segmentId)
                        }
                    }
                    SettingsSliderRow {
                        width: parent.width
                        label: qsTr("Clip recording duration")
                        value: card.durationSeconds
                        from: 0.5
                        to: card.maxDuration
                        step: 0.5
                        formatted: card.durationText
                        onEdited: v => section.tabModel.setSegmentDuration(card.segmentId, v)
                    }
                    SettingsSliderRow {
                        width: parent.width
                        label: qsTr("Clip speed")
                        value: card.speed
                        from: 0.25
                        to: 2
                        step: 0.25
                        formatted: card.speedText
                        onEdited: v => section.tabModel.setSegmentSpeed(card.segmentId, v)
                    }
                }
            }
        }
        SettingsOutlineButton {
            objectName: "slowMoAddSegment"
            title: qsTr("Add segment")
            enabled: section.tabModel.canAddSegment
            opacity: enabled ? 1 : 0.4
            onClicked: section.tabModel.addSegment()
        }
    }
    Rule {}

    // 5. Overlays and sound.
    Column {
        objectName: "slowMoOverlaysBlock"
        width: section.width
        spacing: 22
        SettingsSectionHeader {
            title: qsTr("Overlays & sound")
        }
        SettingsColumns {
            width: parent.width
            leftRows: [
                OverlayCaption {
                    text: qsTr("Image overlay")
                },
                OverlayManagerRow {
                    objectName: "slowMoImageOverlayRow"
                    model: section.tabModel.slowMoImageOverlayManager
                }
            ]
            rightRows: [
                OverlayCaption {
                    text: qsTr("Animated overlay")
                },
                OverlayManagerRow {
                    objectName: "slowMoAnimatedOverlayRow"
                    model: section.tabModel.slowMoAnimatedOverlayManager
                }
            ]
        }
        AssetUploadRow {
            objectName: "slowMoSoundtrackRow"
            width: parent.width
            label: qsTr("Soundtrack")
            hint: qsTr("MP3 or M4A.")
            urlValue: section.values.slowMoSoundtrackUrl ?? ""
            kind: "audio"
            actions: section.tabModel.slowMoSoundtrackActions
        }
    }
    Rule {}

    // 6. General.
    Column {
        objectName: "slowMoGeneralBlock"
        width: section.width
        spacing: 22
        SettingsSectionHeader {
            title: qsTr("General")
        }
        SettingsColumns {
            width: parent.width
            leftRows: [
                SettingsPickerRow {
                    objectName: "slowMoOutputSizeRow"
                    label: qsTr("Output size")
                    options: section.tabModel.slowMoOutputSizeOptions
                    selection: section.tabModel.slowMoOutputSize
                    onEdited: value => section.tabModel.slowMoOutputSize = value
                }
            ]
            rightRows: [
                SettingsPickerRow {
                    objectName: "slowMoCountdownRow"
                    label: qsTr("Countdown")
                    options: section.tabModel.slowMoCountdownOptions
                    selection: section.tabModel.slowMoCountdown
                    onEdited: value => section.tabModel.slowMoCountdown = value
                }
            ]
        }
        SettingsSliderRow {
            objectName: "slowMoQualityRow"
            width: parent.width
            label: qsTr("Output quality")
            value: section.values.slowMoQualityMbps ?? 0
            from: 1
            to: 12
            step: 1
            formatted: section.tabModel.slowMoQualityText
            onEdited: v => section.tabModel.setWholeSeconds("slowMoQualityMbps", v)
        }
        SettingsSegmentedRow {
            objectName: "slowMoStabilizationRow"
            width: parent.width
            label: qsTr("Stabilization")
            options: section.tabModel.stabilizationOptions
            selection: section.values.slowMoStabilization ?? ""
            onEdited: value => section.tabModel.setField("slowMoStabilization", value)
        }
        SettingsOutlineButton {
            objectName: "slowMoResetButton"
            title: qsTr("Reset to defaults")
            onClicked: section.tabModel.showResetSlowMoConfirmation = true
        }
    }

    Connections {
        target: section.tabModel
        function onShowResetSlowMoConfirmationChanged() {
            if (section.tabModel.showResetSlowMoConfirmation) resetConfirmation.open()
        }
    }

    Dialog {
        id: resetConfirmation
        objectName: "slowMoResetConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 360
        padding: 20
        onClosed: section.tabModel.showResetSlowMoConfirmation = false
        contentItem: Text {
            text: qsTr("Reset every 360 Video setting to its default? This clears the intro/outro, timeline, overlays, and soundtrack too.")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Fonts.brand(14, Font.DemiBold)
            color: AppTheme.textPrimary
        }
        footer: DialogButtonBox {
            Button {
                objectName: "slowMoResetCancel"
                text: qsTr("Cancel")
                onClicked: resetConfirmation.close()
            }
            Button {
                objectName: "slowMoResetConfirm"
                text: qsTr("Reset to Defaults")
                palette.buttonText: AppTheme.danger
                onClicked: {
                    section.tabModel.resetSlowMoSettings()
                    resetConfirmation.close()
                }
            }
        }
    }
}
