pragma ComponentBehavior: Bound
import QtQuick
import Vorquillane

// The interface tab's "Digital Host" section: the hint, the switch and,
// while it is on, the start-screen video and the three clip slots. Every
// write is the model's.
Column {
    id: section
    property EventInterfaceSettingsTabModel tabModel
    readonly property var values: section.tabModel.controller ? section.tabModel.controller.form.values : ({})

    width: parent ? parent.width : 0
    spacing: 24

    Text {
        width: section.width
        text: qsTr("Guide guests with video and audio at each stage of the booth flow. Mutually exclusive with the Attract Screen.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Medium)
        color: EventUI.mute
    }
    SettingsToggleRow {
        objectName: "digitalHostSwitch"
        width: section.width
        title: qsTr("Enable Digital Host")
        isOn: section.tabModel.digitalHostEnabled
        onEdited: on => section.tabModel.setDigitalHostEnabled(on)
    }
    Column {
        visible: section.tabModel.digitalHostEnabled
        width: section.width
        spacing: 12
        SettingsSectionHeader {
            width: section.width
            title: qsTr("Start Screen")
            hint: qsTr("Plays on the idle Welcome screen, before a guest starts a capture. MP4 only.")
        }
        AssetUploadRow {
            objectName: "vaStartScreenRow"
            width: section.width
            kind: "media"
            label: qsTr("Start screen video")
            hint: qsTr("MP4, max 100MB.")
            urlValue: section.values.vaStartScreenUrl ?? ""
            actions: section.tabModel.vaStartScreenActions
        }
    }
    Repeater {
        model: section.tabModel.digitalHostEnabled ? section.tabModel.vaSlots : []
        delegate: VaClipSlotSection {
            required property string modelData
            width: section.width
            tabModel: section.tabModel
            slotName: modelData
        }
    }
}
