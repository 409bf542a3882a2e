// The inline components and delegates below reach the section's id; Qt 6.4
// runs them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The modes tab's GIF page: Overlays, Number of Photos, Countdown and
// Output, 20 apart. Whole-number sliders write through the tab model (cut
// toward zero); the shown values are the body's numbers as the model
// writes them.
Column {
    id: section
    objectName: "gifSection"
    property EventModesSettingsTabModel tabModel
    property var values: ({})

    width: parent ? parent.width : 0
    spacing: 20

    component WholeSlider: SettingsSliderRow {
        property string field
        width: section.width
        value: section.values[field] ?? 0
        step: 1
        onEdited: v => section.tabModel.setWholeSeconds(field, v)
    }

    component Group: Column {
        width: section.width
        spacing: 14
    }

    Group {
        SettingsSectionHeader {
            title: qsTr("Overlays")
        }
        OverlayManagerRow {
            objectName: "gifOverlayRow"
            model: section.tabModel.modeOverlayManager("gif")
        }
    }
    Group {
        SettingsSectionHeader {
            title: qsTr("Number of Photos")
        }
        WholeSlider {
            objectName: "gifFrameCountRow"
            label: qsTr("Number of photos to capture")
            field: "gifFrameCount"
            from: 2
            to: 10
            formatted: section.tabModel.gifFrameCountText
        }
        WholeSlider {
            objectName: "gifFrameDelayRow"
            label: qsTr("Frame delay between captures")
            field: "gifFrameDelayMs"
            from: 100
            to: 1000
            step: 50
            formatted: section.tabModel.gifFrameDelayText
        }
        Text {
            width: section.width
            text: qsTr("If a real Photo Template is assigned, the number of photos is instead set by the template's own photo slot count.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(13, Font.Medium)
            color: EventUI.mute
        }
    }
    Group {
        SettingsSectionHeader {
            title: qsTr("Countdown")
        }
        WholeSlider {
            objectName: "gifCountdownFirstRow"
            label: qsTr("Countdown before photo 1")
            field: "gifCountdownFirstPhotoSeconds"
            to: 10
            formatted: section.tabModel.gifCountdownFirstPhotoText
        }
        WholeSlider {
            objectName: "gifCountdownRow"
            label: qsTr("Countdown before other photos")
            field: "gifCountdownSeconds"
            to: 5
            formatted: section.tabModel.gifCountdownText
        }
        WholeSlider {
            objectName: "gifPhotoReviewRow"
            label: qsTr("Photo review time")
            field: "gifPhotoReviewSeconds"
            to: 5
            formatted: section.tabModel.gifPhotoReviewText
        }
    }
    Group {
        SettingsSectionHeader {
            title: qsTr("Output")
        }
        SettingsPickerRow {
            objectName: "gifOutputSizeRow"
            width: section.width
            label: qsTr("Output size")
            options: section.tabModel.gifOutputOptions
            selection: section.values.gifOutputSize ?? ""
            onEdited: value => section.tabModel.setField("gifOutputSize", value)
        }
        SettingsSegmentedRow {
            objectName: "gifPlaybackSpeedRow"
            width: section.width
            label: qsTr("Playback speed")
            options: section.tabModel.playbackSpeedOptions
            selection: section.values.gifBoomerangPlaybackSpeed ?? ""
            onEdited: value => section.tabModel.setField("gifBoomerangPlaybackSpeed", value)
        }
        SettingsToggleRow {
            objectName: "gifReverseRow"
            width: section.width
            title: qsTr("Reverse")
            description: qsTr("Play GIF forward and backward in a loop.")
            isOn: section.values.gifApplyBoomerangEffect ?? false
            divider: true
            onEdited: on => section.tabModel.setField("gifApplyBoomerangEffect", on)
        }
        SettingsToggleRow {
            objectName: "gifFlipRow"
            width: section.width
            title: qsTr("Flip captured photos")
            description: qsTr("Mirrors the saved & printed result.")
            isOn: section.values.gifFlipCapture ?? false
            onEdited: on => section.tabModel.setField("gifFlipCapture", on)
        }
    }
}
