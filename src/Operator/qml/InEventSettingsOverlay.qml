// The prompt is a loaded component and the delegates reach the overlay's
// ids: Qt 6.4 cannot run such Loaders as bound components, so that lint is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// InEventSettingsOverlay(settings:camera:isBoothOpen:onExitEvent:onDismiss:):
// a full-window admin screen over a running event on Brand.black. It asks
// for the settings passcode first ("Event Settings"; Cancel dismisses);
// once unlocked it shows "Event Settings" with "Close", the three tab
// segments and the current tab's rows: Booth Status (open/closed, View
// Gallery, Exit Event), Camera (the camera card, the filters, Flash) and
// Printers (Automatic Print, the main printer). The owner writes the open
// state (boothOpenChangeRequested), leaves the event (exitEvent) and removes
// the overlay (dismiss). InEventSettingsOverlayModel decides.
Rectangle {
    id: overlay
    objectName: "inEventSettingsOverlay"
    property BoothSettings settings
    property CameraController camera
    property bool isBoothOpen: true
    property alias model: overlayModel
    signal boothOpenChangeRequested(bool open)
    signal exitEvent()
    signal dismiss()

    color: Brand.black

    InEventSettingsOverlayModel {
        id: overlayModel
        settings: overlay.settings
        camera: overlay.camera
        isBoothOpen: overlay.isBoothOpen
    }
    // Presses stay on the overlay.
    InputShield {
        anchors.fill: parent
    }

    Loader {
        objectName: "inEventPasscodeLayer"
        anchors.fill: parent
        active: !overlayModel.isUnlocked
        sourceComponent: PasscodePromptView {
            settings: overlay.settings
            title: "Event Settings"
            onUnlock: overlayModel.unlock()
            onCancel: overlay.dismiss()
        }
    }

    ColumnLayout {
        objectName: "inEventTabs"
        anchors.fill: parent
        visible: overlayModel.isUnlocked
        spacing: 0

        // The navigation bar: "Close" at the cancellation place, the title centred.
        Item {
            Layout.fillWidth: true
            implicitHeight: 52
            Text {
                objectName: "inEventClose"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Close"
                textFormat: Text.PlainText
                color: Brand.white
                font: Fonts.brandBody
                TapHandler {
                    onTapped: overlay.dismiss()
                }
            }
            Text {
                anchors.centerIn: parent
                text: "Event Settings"
                textFormat: Text.PlainText
                color: Brand.white
                font: Fonts.brandHeadline
            }
        }

        // The segments.
        Rectangle {
            objectName: "inEventSegments"
            Layout.fillWidth: true
            Layout.margins: 16
            implicitHeight: 32
            radius: 8
            color: Brand.surface
            border.color: Brand.border
            border.width: 1
            Row {
                anchors.fill: parent
                anchors.margins: 2
                Repeater {
                    model: overlayModel.tabTitles
                    delegate: Rectangle {
                        id: segment
                        required property string modelData
                        required property int index
                        objectName: "inEventTab" + index
                        width: (overlay.width - 32 - 4) / 3
                        height: 28
                        radius: 6
                        color: overlayModel.tabIndex === segment.index ? Brand.surfaceElevated : "transparent"
                        Text {
                            anchors.centerIn: parent
                            text: segment.modelData
                            textFormat: Text.PlainText
                            color: Brand.white
                            font: Fonts.brandCaption
                        }
                        TapHandler {
                            onTapped: overlayModel.tabIndex = segment.index
                        }
                    }
                }
            }
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                x: 16
                width: scroll.availableWidth - 32
                spacing: 16

                // Booth Status.
                ColumnLayout {
                    objectName: "boothStatusRows"
                    Layout.fillWidth: true
                    visible: overlayModel.showsBoothStatus
                    spacing: 16

                    ToggleRow {
                        objectName: "boothOpenRow"
                        Layout.fillWidth: true
                        title: overlayModel.boothRowTitle
                        systemImage: overlayModel.boothRowImage
                        isOn: overlay.isBoothOpen
                        onToggled: on => overlay.boothOpenChangeRequested(on)
                    }
                    Text {
                        objectName: "boothExplanation"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: overlayModel.boothExplanation
                        textFormat: Text.PlainText
                        color: Brand.textSecondary
                        font: Fonts.brandCaption
                    }
                    GalleryLaunchButton {
                        objectName: "viewGalleryButton"
                        Layout.fillWidth: true
                        visible: overlayModel.showsGalleryButton
                        settings: overlay.settings
                        RowLayout {
                            width: scroll.availableWidth - 32
                            spacing: 8
                            SymbolImage {
                                name: "photo.on.rectangle.angled"
                                color: Brand.white
                                size: 16
                            }
                            Text {
                                Layout.fillWidth: true
                                text: "View Gallery"
                                textFormat: Text.PlainText
                                color: Brand.white
                                font: Fonts.brandBody
                            }
                        }
                    }
                    Rectangle {
                        objectName: "inEventExitButton"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        implicitHeight: 36
                        radius: 8
                        color: Qt.rgba(1.0, 0.23, 0.19, 0.18)
                        Row {
                            anchors.centerIn: parent
                            spacing: 8
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "rectangle.portrait.and.arrow.right"
                                color: Qt.rgba(1.0, 0.27, 0.23, 1)
                                size: 16
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Exit Event"
                                textFormat: Text.PlainText
                                color: Qt.rgba(1.0, 0.27, 0.23, 1)
                                font: Fonts.brandBody
                            }
                        }
                        TapHandler {
                            onTapped: overlay.exitEvent()
                        }
                    }
                }

                // Camera.
                ColumnLayout {
                    objectName: "cameraRows"
                    Layout.fillWidth: true
                    visible: overlayModel.showsCamera
                    spacing: 16

                    SectionCard {
                        Layout.fillWidth: true
                        title: "Camera"
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                objectName: "cameraName"
                                text: overlayModel.cameraName
                                textFormat: Text.PlainText
                                color: Brand.white
                                font: Fonts.brandBody
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            Text {
                                objectName: "cameraState"
                                text: overlayModel.cameraState
                                textFormat: Text.PlainText
                                color: Brand.textSecondary
                                font: Fonts.brandCaption
                            }
                        }
                    }
                    SectionCard {
                        Layout.fillWidth: true
                        title: "Filters"
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Repeater {
                                model: overlayModel.filters
                                delegate: ColumnLayout {
                                    id: filterEntry
                                    required property string modelData
                                    required property int index
                                    Layout.fillWidth: true
                                    spacing: 0
                                    RowLayout {
                                        objectName: "filterRow_" + filterEntry.modelData
                                        Layout.fillWidth: true
                                        Layout.topMargin: 4
                                        Layout.bottomMargin: 4
                                        Text {
                                            text: filterEntry.modelData
                                            textFormat: Text.PlainText
                                            color: Brand.white
                                            font: Fonts.brandBody
                                        }
                                        Item {
                                            Layout.fillWidth: true
                                            implicitHeight: 1
                                        }
                                        SymbolImage {
                                            objectName: "filterCheck"
                                            visible: overlayModel.selectedFilter === filterEntry.modelData
                                            name: "checkmark"
                                            color: Brand.white
                                            size: 14
                                        }
                                        TapHandler {
                                            onTapped: overlayModel.chooseFilter(filterEntry.modelData)
                                        }
                                    }
                                    Rectangle {
                                        objectName: "filterDivider"
                                        Layout.fillWidth: true
                                        implicitHeight: 1
                                        visible: filterEntry.index < overlayModel.filters.length - 1
                                        color: Brand.border
                                    }
                                }
                            }
                        }
                    }
                    ToggleRow {
                        objectName: "flashRow"
                        Layout.fillWidth: true
                        title: "Flash"
                        systemImage: "bolt.fill"
                        isOn: overlayModel.isTorchOn
                        onToggled: overlayModel.tapFlash()
                    }
                    Text {
                        objectName: "screenFlashCaption"
                        Layout.fillWidth: true
                        visible: overlayModel.showsScreenFlashCaption
                        wrapMode: Text.WordWrap
                        text: "This camera has no built-in flash, so the screen is lighting the shot instead."
                        textFormat: Text.PlainText
                        color: Brand.textSecondary
                        font: Fonts.brandCaption
                    }
                }

                // Printers.
                ColumnLayout {
                    objectName: "printerRows"
                    Layout.fillWidth: true
                    visible: overlayModel.showsPrinters
                    spacing: 16

                    ToggleRow {
                        objectName: "inEventAutomaticPrint"
                        Layout.fillWidth: true
                        title: "Automatic Print"
                        systemImage: "printer.fill"
                        isOn: overlayModel.printAutomatically
                        onToggled: on => overlayModel.setPrintAutomatically(on)
                    }
                    SectionCard {
                        Layout.fillWidth: true
                        title: "Paired Printer"
                        PrinterPickerButton {
                            Layout.fillWidth: true
                            role: "main"
                            card: false
                        }
                    }
                }
                Item {
                    implicitHeight: 24
                }
            }
        }
    }
}
