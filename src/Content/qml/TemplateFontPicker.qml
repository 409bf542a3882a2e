import QtQuick
import QtQuick.Controls
import Vorquillane

// The list's delegates reach the picker by its id.
// qmllint disable unqualified

// TemplateFontPicker(selection:customFontNames:): the chosen family in its
// own face on a 28-high outlined trigger; a click opens a 260 × 380 list
// below it (closed by a pick or a press outside) of every family in its own
// face under upper-case group headers, the chosen one ticked. A pick emits
// picked(entry); the caller writes it. Faces are asked for when the picker
// shows (the selection) and on each open (every entry, group after group,
// until the list closes).
Item {
    id: picker
    property string selection: "system"
    // The entries, kept by the inspector model (selection and font names).
    property TemplateFontPickerModel entries
    // The list is shown; a click on the trigger turns it, a pick or a press
    // outside closes it.
    property bool isOpen: false
    signal picked(string entry)

    implicitWidth: 200
    implicitHeight: 28

    // The open list has shown a frame and its entries' faces are asked for.
    property bool listPreparing: false

    Component.onCompleted: if (picker.entries) picker.entries.prepareSelection()
    Component.onDestruction: if (picker.entries) picker.entries.setListOpen(false)
    onIsOpenChanged: {
        if (picker.isOpen || !picker.entries)
            return
        picker.listPreparing = false
        picker.entries.setListOpen(false)
    }
    // The faces are asked for after the open list's first frame, which
    // needs none of them.
    Connections {
        target: picker.Window.window
        enabled: picker.isOpen && !picker.listPreparing && picker.entries !== null
        function onFrameSwapped() {
            picker.listPreparing = true
            picker.entries.setListOpen(true)
        }
    }

    Rectangle {
        objectName: "fontPickerTrigger"
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.color: AppTheme.border
        border.width: 1
        TemplateFontText {
            objectName: "fontPickerTitle"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.right: triggerChevron.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: picker.entries ? picker.entries.selectionTitle : ""
            family: picker.selection
            size: 12
            color: AppTheme.textPrimary
        }
        SymbolImage {
            id: triggerChevron
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 9
            color: AppTheme.textPrimary
        }
        TapHandler {
            onTapped: picker.isOpen = !picker.isOpen
        }
    }

    Popup {
        id: list
        objectName: "fontPickerList"
        y: picker.height + 4
        width: 260
        height: 380
        padding: 0
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        visible: picker.isOpen
        onClosed: picker.isOpen = false
        background: Rectangle {
            radius: 8
            color: AppTheme.card
            border.color: AppTheme.border
            border.width: 1
        }
        ListView {
            objectName: "fontPickerRows"
            anchors.fill: parent
            clip: true
            model: picker.entries
            // Rows leaving the view are kept for the next ones it shows.
            reuseItems: true
            bottomMargin: 8
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            section.property: "group"
            section.delegate: Item {
                id: header
                required property string section
                width: ListView.view.width
                height: headerText.implicitHeight + 16
                Text {
                    id: headerText
                    x: 14
                    y: 12
                    text: header.section
                    textFormat: Text.PlainText
                    font: Fonts.brand(10, Font.DemiBold)
                    color: AppTheme.textSecondary
                }
            }
            delegate: Item {
                id: row
                required property string entry
                required property string title
                required property bool selected
                objectName: "fontRow-" + row.entry
                width: ListView.view.width
                height: rowText.implicitHeight + 14
                TemplateFontText {
                    id: rowText
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 28 - (rowCheck.visible ? rowCheck.width + 6 : 0)
                    elide: Text.ElideRight
                    text: row.title
                    family: row.entry
                    size: 16
                    color: AppTheme.textPrimary
                }
                SymbolImage {
                    id: rowCheck
                    objectName: "fontRowCheck"
                    visible: row.selected
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark"
                    size: 11
                    color: AppTheme.textPrimary
                }
                TapHandler {
                    onTapped: {
                        picker.picked(row.entry)
                        picker.isOpen = false
                    }
                }
            }
        }
    }
}
