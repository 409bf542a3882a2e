pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorquillane

// One clip slot of the digital host: its header, the random switch (shown
// from two clips on), one card per clip (its number, "Remove", the video and
// audio uploads) and "+ Add Clip". The cards follow the slot's clip ids, so
// a card and its running upload stay while other clips come and go.
Column {
    id: slot
    property EventInterfaceSettingsTabModel tabModel
    property string slotName
    readonly property var values: slot.tabModel.controller ? slot.tabModel.controller.form.values : ({})
    readonly property var clips: slot.tabModel.vaClipList(slot.slotName)

    objectName: "vaSlot_" + slot.slotName
    spacing: 12

    SettingsSectionHeader {
        width: slot.width
        title: slot.tabModel.vaSlotTitle(slot.slotName)
        hint: slot.tabModel.vaSlotHint(slot.slotName)
    }
    SettingsToggleRow {
        objectName: "vaRandomSwitch"
        width: slot.width
        visible: slot.clips.count >= 2
        title: qsTr("Play a random clip per guest")
        isOn: slot.values && slot.tabModel.vaRandomize(slot.slotName)
        onEdited: on => slot.tabModel.setVaRandomize(slot.slotName, on)
    }
    Repeater {
        model: slot.clips
        delegate: Rectangle {
            id: clipCard
            required property string clipId
            objectName: "vaClipCard"
            width: slot.width
            height: clipColumn.height + 24
            radius: 12
            color: "white"
            border.color: SettingsForm.outline
            border.width: 1
            Column {
                id: clipColumn
                x: 12
                y: 12
                width: clipCard.width - 24
                spacing: 8
                Item {
                    width: clipColumn.width
                    height: 24
                    Text {
                        objectName: "vaClipTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: slot.values && slot.tabModel.vaClipTitle(slot.slotName, clipCard.clipId)
                        textFormat: Text.PlainText
                        font: Fonts.brand(13, Font.DemiBold)
                        color: EventUI.ink
                    }
                    AbstractButton {
                        objectName: "vaClipRemove"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: slot.tabModel.removeVaClipSoon(slot.slotName, clipCard.clipId)
                        contentItem: Text {
                            text: qsTr("Remove")
                            textFormat: Text.PlainText
                            font: Fonts.brand(13, Font.Medium)
                            color: Vorquil.red
                        }
                        background: null
                    }
                }
                AssetUploadRow {
                    width: clipColumn.width
                    kind: "media"
                    label: qsTr("Video")
                    hint: qsTr("MP4, max 100MB.")
                    urlValue: slot.values && slot.tabModel.vaClipVideoUrl(slot.slotName, clipCard.clipId)
                    actions: slot.tabModel.vaClipVideoActions(slot.slotName, clipCard.clipId)
                }
                AssetUploadRow {
                    width: clipColumn.width
                    kind: "audio"
                    label: qsTr("Audio (optional)")
                    hint: qsTr("MP3/WAV/OGG.")
                    urlValue: slot.values && slot.tabModel.vaClipAudioUrl(slot.slotName, clipCard.clipId)
                    actions: slot.tabModel.vaClipAudioActions(slot.slotName, clipCard.clipId)
                }
            }
        }
    }
    AbstractButton {
        objectName: "vaAddClip"
        height: 34
        leftPadding: 16
        rightPadding: 16
        onClicked: slot.tabModel.addVaClip(slot.slotName)
        background: Rectangle {
            radius: height / 2
            color: "transparent"
            border.color: SettingsForm.outline
            border.width: 1
        }
        contentItem: Text {
            text: qsTr("+ Add Clip")
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            font: Fonts.brand(12, Font.DemiBold)
            color: EventUI.ink
        }
    }
}
