pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The "Capture Mode" screen of one stored event on Brand.black: the header
// with its done circle, the dashboard banner for a managed event, and the
// sections CAPTURE MODES (six mode tiles), PHOTO LAYOUT, GIF FRAME COUNT and
// VIDEO LENGTH (while those modes are on) and ADD-ONS. A managed event's
// content takes no input; the done circle always works.
Rectangle {
    id: screen
    objectName: "captureSettingsView"
    property EventStore store
    property string eventID
    property alias model: settings
    signal done()

    color: Brand.black

    CaptureSettingsViewModel {
        id: settings
        store: screen.store
        eventID: screen.eventID
        onDoneRequested: screen.done()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SettingsScreenHeader {
            Layout.fillWidth: true
            title: qsTr("Capture Mode")
            subtitle: qsTr("Choose modes, layout, and capture add-ons")
            onDone: settings.done()
        }
        ManagedByDashboardBanner {
            visible: settings.isManaged
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
        }

        Flickable {
            id: scroller
            objectName: "captureSettingsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            interactive: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: content
                objectName: "captureSettingsContent"
                x: 24
                y: 24
                width: scroller.width - 48
                spacing: 24
                enabled: !settings.isManaged
                opacity: enabled ? 1 : 0.5

                CaptureSettingsSection {
                    title: qsTr("Capture Modes")
                    labelSpacing: 14
                    Row {
                        spacing: 16
                        Repeater {
                            model: settings.modeTiles
                            delegate: CaptureModeButton {
                                id: tile
                                required property int index
                                required property string title
                                required property string symbol
                                required property bool isOn
                                objectName: "modeTile" + tile.index
                                columnWidth: 68
                                iconSquare: 44
                                discSize: 44
                                lineGlyphSize: 17
                                labelSpacing: 8
                                labelLineCount: 3
                                label: tile.title
                                symbolName: tile.symbol
                                discColor: tile.isOn ? Brand.white : Brand.surfaceElevated
                                glyphColor: tile.isOn ? Brand.black : Brand.textSecondary
                                labelColor: tile.isOn ? Brand.white : Brand.textSecondary
                                labelFont: Fonts.brandCaption
                                selected: tile.isOn
                                onTapped: settings.toggleMode(tile.index)
                            }
                        }
                    }
                }
                CaptureSettingsSection {
                    title: qsTr("Photo Layout")
                    PlatformSegmentedPicker {
                        objectName: "photoLayoutPicker"
                        Layout.fillWidth: true
                        light: false
                        titles: settings.photoLayoutTitles
                        currentIndex: settings.photoLayout
                        onActivated: index => settings.setPhotoLayout(index)
                    }
                }
                CaptureSettingsSection {
                    objectName: "gifFrameCountSection"
                    visible: settings.showsGifFrameCount
                    title: qsTr("GIF Frame Count")
                    CaptureSettingsStepper {
                        objectName: "gifFrameStepper"
                        stepper: settings.gifFrames
                    }
                }
                CaptureSettingsSection {
                    objectName: "videoLengthSection"
                    visible: settings.showsVideoLength
                    title: qsTr("Video Length")
                    CaptureSettingsStepper {
                        objectName: "videoLengthStepper"
                        stepper: settings.videoLength
                    }
                }
                CaptureSettingsSection {
                    title: qsTr("Add-ons")
                    labelSpacing: 14
                    ToggleRow {
                        objectName: "greenScreenRow"
                        Layout.fillWidth: true
                        title: qsTr("Green Screen")
                        systemImage: "person.crop.rectangle"
                        isOn: settings.greenScreenEnabled
                        onToggled: on => settings.setGreenScreenEnabled(on)
                    }
                    ToggleRow {
                        objectName: "virtualAttendantRow"
                        Layout.fillWidth: true
                        title: qsTr("Virtual Attendant")
                        systemImage: "waveform"
                        isOn: settings.virtualAttendantEnabled
                        onToggled: on => settings.setVirtualAttendantEnabled(on)
                    }
                    ToggleRow {
                        objectName: "surveyRow"
                        Layout.fillWidth: true
                        title: qsTr("Survey")
                        systemImage: "list.bullet.clipboard"
                        isOn: settings.surveyEnabled
                        onToggled: on => settings.setSurveyEnabled(on)
                    }
                }
            }
        }
    }
}
