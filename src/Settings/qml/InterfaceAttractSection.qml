import QtQuick
import QtQuick.Dialogs
import QtQuick.Shapes
import Vorquillane

// The interface tab's "Attract Screen" section: the hint, the picker block
// (menu, error line, the chosen screen's card or the empty placeholder, the
// hint, the chooser and the file chooser) and the timing rows. It loads the
// account's screens when shown. Every text and rule is the model's.
Column {
    id: section
    property EventInterfaceSettingsTabModel tabModel
    readonly property var values: section.tabModel.controller ? section.tabModel.controller.form.values : ({})

    width: parent ? parent.width : 0
    spacing: 20

    Component.onCompleted: section.tabModel.startLoadingAttractScreens()

    Text {
        width: section.width
        text: qsTr("Controls the idle screen guests see between sessions.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Medium)
        color: EventUI.mute
    }

    Column {
        objectName: "attractScreenPicker"
        width: section.width
        spacing: 12

        PillMenu {
            id: addMenu
            objectName: "attractMenu"
            title: section.tabModel.attractMenuTitle
            busy: section.tabModel.attractUploading
            disabled: section.tabModel.attractUploading
            onOpenChanged: if (open !== section.tabModel.attractMenuOpen) section.tabModel.attractMenuOpen = open
            items: [
                PillMenuItem {
                    label: qsTr("Choose a template")
                    systemImage: "square.grid.2x2"
                    onTriggered: section.tabModel.chooseTemplate()
                },
                PillMenuItem {
                    label: qsTr("Create a new template")
                    systemImage: "square.and.pencil"
                    onTriggered: section.tabModel.createNewTemplate()
                },
                PillMenuItem {
                    label: qsTr("Upload a design")
                    systemImage: "square.and.arrow.up"
                    onTriggered: designDialog.open()
                }
            ]
        }
        // The section decides whether the menu may be open (never while a
        // design goes up; at first with "-uiPreviewMenusOpen").
        Binding {
            target: addMenu
            property: "open"
            value: section.tabModel.attractMenuOpen
        }
        Text {
            objectName: "attractErrorLine"
            width: section.width
            visible: text !== ""
            text: section.tabModel.attractError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(12.5, Font.DemiBold)
            color: Vorquil.red
        }
        LibraryPickerSheet {
            objectName: "attractChooser"
            model: section.tabModel.attractPicker
            visible: section.tabModel.attractPickerOpen
        }
        AttractSelectedCard {
            visible: section.tabModel.hasSelectedAttract
            tabModel: section.tabModel
        }
        Item {
            id: placeholder
            objectName: "attractEmptyPlaceholder"
            visible: !section.tabModel.hasSelectedAttract
            width: section.width
            height: 140
            Shape {
                anchors.fill: parent
                antialiasing: true
                ShapePath {
                    strokeColor: SettingsForm.outline
                    strokeWidth: 1
                    fillColor: "transparent"
                    strokeStyle: ShapePath.DashLine
                    // In units of the 1-point line: 5 drawn, 4 open.
                    dashPattern: [5, 4]
                    startX: 16
                    startY: 0.5
                    PathLine { x: placeholder.width - 16; y: 0.5 }
                    PathArc { x: placeholder.width - 0.5; y: 16; radiusX: 15.5; radiusY: 15.5 }
                    PathLine { x: placeholder.width - 0.5; y: placeholder.height - 16 }
                    PathArc { x: placeholder.width - 16; y: placeholder.height - 0.5; radiusX: 15.5; radiusY: 15.5 }
                    PathLine { x: 16; y: placeholder.height - 0.5 }
                    PathArc { x: 0.5; y: placeholder.height - 16; radiusX: 15.5; radiusY: 15.5 }
                    PathLine { x: 0.5; y: 16 }
                    PathArc { x: 16; y: 0.5; radiusX: 15.5; radiusY: 15.5 }
                }
            }
            Column {
                anchors.centerIn: parent
                spacing: 8
                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "square.on.square"
                    size: 24
                    color: EventUI.mute
                }
                Text {
                    text: qsTr("No attract screen added yet")
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.Medium)
                    color: EventUI.mute
                }
            }
        }
        Text {
            width: section.width
            text: qsTr("What guests see while the booth waits. Choose one of your attract screens, or upload a video or picture.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(13, Font.Medium)
            color: EventUI.mute
        }
    }

    SettingsSectionHeader {
        width: section.width
        title: qsTr("Timing & Behavior")
        hint: qsTr("When the attract screen appears and how it responds to guests.")
    }
    SettingsSliderRow {
        objectName: "attractDelayRow"
        width: section.width
        label: qsTr("Attract screen delay")
        value: section.values.attractScreenDelaySeconds ?? 30
        from: 5
        to: 300
        step: 5
        formatted: section.tabModel.attractDelayText
        onEdited: value => section.tabModel.setAttractDelay(value)
    }
    SettingsToggleRow {
        width: section.width
        title: qsTr("Close attract screen when a face is detected")
        isOn: section.values.attractScreenCloseOnFace === true
        onEdited: on => section.tabModel.controller.setField("attractScreenCloseOnFace", on)
    }
    SettingsSegmentedRow {
        width: section.width
        label: qsTr("Attract screen shows on")
        selection: section.values.attractScreenShowOn ?? ""
        options: section.tabModel.attractShowOnOptions
        onEdited: value => section.tabModel.controller.setField("attractScreenShowOn", value)
    }
    SettingsSliderRow {
        objectName: "idleTimeoutRow"
        width: section.width
        label: qsTr("Idle timeout (no touch/face)")
        value: section.values.idleTimeoutSeconds ?? 40
        from: 10
        to: 120
        step: 1
        formatted: section.tabModel.idleTimeoutText
        onEdited: value => section.tabModel.setIdleTimeout(value)
    }

    FileDialog {
        id: designDialog
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Movies and pictures (*.mp4 *.mov *.m4v *.png *.jpg *.jpeg)")]
        onAccepted: section.tabModel.startUploadingAttractDesign(designDialog.selectedFile)
    }
}
