pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The device's audio options in a sheet: the microphone card, then the
// countdown and shutter cue pickers, each row choosing its cue and every row
// but Off carrying a ▶ preview. Every choice is stored at once; "Done" only
// closes. Colours follow the light palette switch.
Rectangle {
    id: audio
    objectName: "audioSettingsView"
    signal done()

    property AudioSettingsModel model: AudioSettingsModel {}

    color: Vorquil.cream

    // The navigation bar: "Done" in the cancellation place, the title centred.
    Item {
        id: bar
        width: parent.width
        height: 52
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: qsTr("Audio")
            color: Vorquil.ink
            font: Fonts.vorquil(15, Font.DemiBold)
        }
        AbstractButton {
            objectName: "audioDone"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: implicitContentWidth + 20
            implicitHeight: 30
            onClicked: audio.done()
            contentItem: Text {
                textFormat: Text.PlainText
                text: qsTr("Done")
                color: Vorquil.ink
                font: Fonts.vorquil(14, Font.Medium)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 8
                color: Vorquil.ink
                opacity: 0.08
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "audioScroll"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: content.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: content
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 24

            // The microphone card.
            Rectangle {
                objectName: "micCard"
                Layout.fillWidth: true
                implicitHeight: micRow.implicitHeight + 32
                radius: 16
                color: audio.model.plainFill
                border.width: 1
                border.color: Vorquil.border

                RowLayout {
                    id: micRow
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            text: qsTr("Record microphone audio")
                            color: Vorquil.ink
                            font: Fonts.vorquil(15, Font.DemiBold)
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: qsTr("Include sound when guests record a video.")
                            color: Vorquil.inkSoft
                            font: Fonts.vorquil(12, Font.Normal)
                            wrapMode: Text.WordWrap
                        }
                    }
                    // The standard switch, tinted.
                    AbstractButton {
                        id: micSwitch
                        objectName: "micSwitch"
                        checkable: true
                        checked: audio.model.micEnabled
                        onToggled: audio.model.micEnabled = micSwitch.checked
                        implicitWidth: 38
                        implicitHeight: 22
                        background: Rectangle {
                            radius: height / 2
                            color: micSwitch.checked ? Vorquil.navy : Qt.rgba(0.5, 0.5, 0.5, 0.35)
                            Rectangle {
                                width: 18
                                height: 18
                                radius: 9
                                y: 2
                                x: micSwitch.checked ? parent.width - width - 2 : 2
                                color: micSwitch.checked && !DeviceIdiom.macLightPalette ? MaterialM.dark : "white"
                                Behavior on x { NumberAnimation { duration: 150 } }
                            }
                        }
                    }
                }
            }

            AudioCuePicker {
                objectName: "countdownPicker"
                Layout.fillWidth: true
                title: qsTr("Countdown sound")
                cues: audio.model.cues
                selection: audio.model.countdownSound
                plainFill: audio.model.plainFill
                onChosen: id => audio.model.countdownSound = id
                onPreview: id => audio.model.preview(id)
            }

            AudioCuePicker {
                objectName: "shutterPicker"
                Layout.fillWidth: true
                title: qsTr("Shutter sound")
                cues: audio.model.cues
                selection: audio.model.shutterSound
                plainFill: audio.model.plainFill
                onChosen: id => audio.model.shutterSound = id
                onPreview: id => audio.model.preview(id)
            }
        }
    }
}
