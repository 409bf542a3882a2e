import QtQuick
import Vorquillane

// The modes tab's boomerang page: the overlay (its hint names the GIF
// output size), the playback speed shared with the GIF page and the
// recording length in tenths of a second.
Column {
    id: section
    objectName: "boomerangSection"
    property EventModesSettingsTabModel tabModel
    property var values: ({})

    width: parent ? parent.width : 0
    spacing: 20

    SettingsSectionHeader {
        title: qsTr("Overlays")
    }
    OverlayManagerRow {
        objectName: "boomerangOverlayRow"
        model: section.tabModel.modeOverlayManager("boomerang")
    }
    SettingsSectionHeader {
        title: qsTr("Boomerang")
    }
    SettingsSegmentedRow {
        objectName: "boomerangPlaybackSpeedRow"
        width: section.width
        label: qsTr("Playback speed")
        options: section.tabModel.playbackSpeedOptions
        selection: section.values.gifBoomerangPlaybackSpeed ?? ""
        onEdited: value => section.tabModel.setField("gifBoomerangPlaybackSpeed", value)
    }
    SettingsSliderRow {
        objectName: "boomerangDurationRow"
        width: section.width
        label: qsTr("Recording duration")
        value: section.values.boomerangRecordingSeconds ?? 0
        from: 2.5
        to: 6
        step: 0.1
        formatted: section.tabModel.boomerangSecondsText
        onEdited: v => section.tabModel.setBoomerangSeconds(v)
    }
}
