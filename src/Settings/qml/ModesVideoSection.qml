// The inline components and delegates below reach the section's id; Qt 6.4
// runs them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The modes tab's video page: Overlays, Intro/Outro (uploads that save at
// once, no removal), Recording Audio and General, 20 apart.
Column {
    id: section
    objectName: "videoSection"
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
            objectName: "videoOverlayRow"
            model: section.tabModel.modeOverlayManager("video")
        }
    }
    Group {
        SettingsSectionHeader {
            title: qsTr("Intro/Outro")
        }
        AssetUploadRow {
            objectName: "videoIntroRow"
            width: section.width
            label: qsTr("Intro video")
            hint: qsTr("MP4 only")
            urlValue: section.values.videoIntroUrl ?? ""
            kind: "media"
            actions: section.tabModel.videoIntroActions
        }
        AssetUploadRow {
            objectName: "videoOutroRow"
            width: section.width
            label: qsTr("Outro video")
            hint: qsTr("MP4 only")
            urlValue: section.values.videoOutroUrl ?? ""
            kind: "media"
            actions: section.tabModel.videoOutroActions
        }
    }
    Group {
        SettingsSectionHeader {
            title: qsTr("Recording Audio")
        }
        SettingsSegmentedRow {
            objectName: "videoRecordAudioRow"
            width: section.width
            label: qsTr("Recording audio")
            options: section.tabModel.recordAudioOptions
            selection: section.tabModel.videoRecordAudio
            onEdited: value => section.tabModel.videoRecordAudio = value
        }
    }
    Group {
        SettingsSectionHeader {
            title: qsTr("General")
        }
        SettingsPickerRow {
            objectName: "videoOutputSizeRow"
            width: section.width
            label: qsTr("Output size")
            options: section.tabModel.videoOutputOptions
            selection: section.values.videoOutputSize ?? ""
            onEdited: value => section.tabModel.setField("videoOutputSize", value)
        }
        WholeSlider {
            objectName: "videoCountdownRow"
            label: qsTr("Countdown")
            field: "videoCountdownSeconds"
            to: 10
            formatted: section.tabModel.videoCountdownText
        }
        WholeSlider {
            objectName: "videoQualityRow"
            label: qsTr("Output quality")
            field: "videoQualityMbps"
            from: 1
            to: 10
            formatted: section.tabModel.videoQualityText
        }
        WholeSlider {
            objectName: "videoLengthRow"
            label: qsTr("Recording duration")
            field: "videoLengthSeconds"
            from: 2
            to: 60
            formatted: section.tabModel.videoLengthText
        }
        SettingsToggleRow {
            objectName: "videoSaveOriginalRow"
            width: section.width
            title: qsTr("Save original video")
            description: qsTr("Keep the raw recording alongside the processed intro/outro output.")
            isOn: section.values.videoSaveOriginal ?? false
            divider: true
            onEdited: on => section.tabModel.setField("videoSaveOriginal", on)
        }
        SettingsToggleRow {
            objectName: "videoFlipRow"
            width: section.width
            title: qsTr("Flip captured photos & videos")
            description: qsTr("Mirrors the saved & printed result.")
            isOn: section.values.videoFlipCapture ?? false
            onEdited: on => section.tabModel.setField("videoFlipCapture", on)
        }
    }
}
