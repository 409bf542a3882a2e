pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Vorquillane

// FontFamilyRow(label:selection:fonts:): the settings form row that picks a
// font family. The caption, then a 54-high field on the field surface showing
// the selection's name in its own face and a chevron. A click on the field
// opens the list of every family, grouped under upper-case headings, each in
// its own face; a click on a family announces its key through edited(value)
// and closes the list. Only a click on the field or a choice closes it.
//
// The list (340 × 340) is drawn in the window's overlay, so no ScrollView or
// card around the row clips it: its bottom edge 8 above the field, its left
// edge on the field's, following the field while it moves; opened, it shows
// the selection in its middle. While open the row is raised (z 10) and a
// ZIndexOnDropdownOpen around it raises its column.
//
// The row keeps no copy of `selection`: the caller binds it and writes what
// edited() hands over. FontFamilyRowModel decides texts, faces, rows and
// places; `fonts` is the shared font library unless a caller replaces it.
Item {
    id: row
    property string label
    property string selection
    property alias fonts: rowModel.fonts
    // The row's decisions, for scenes and tests that drive it.
    readonly property FontFamilyRowModel model: rowModel
    signal edited(string value)

    implicitWidth: 320
    implicitHeight: column.implicitHeight
    z: rowModel.zOrder

    FontFamilyRowModel {
        id: rowModel
        selection: row.selection
        onChosen: value => row.edited(value)
        onIsOpenChanged: {
            if (openWatcher.available)
                openWatcher.value.noteOpen(rowModel.isOpen)
        }
    }

    InheritedValue {
        id: openWatcher
        from: row.parent
        name: "dropdownOpenWatcher"
    }

    Component.onDestruction: {
        if (rowModel.isOpen && openWatcher.available)
            openWatcher.value.noteOpen(false)
    }

    ColumnLayout {
        id: column
        width: row.width
        spacing: 6

        SettingsFieldLabel {
            objectName: "fontFamilyCaption"
            Layout.fillWidth: true
            text: row.label
        }

        AbstractButton {
            id: field
            objectName: "fontFamilyField"
            Layout.fillWidth: true
            Layout.preferredHeight: rowModel.fieldHeight
            leftPadding: 18
            rightPadding: 18
            topPadding: 0
            bottomPadding: 0
            hoverEnabled: false
            onClicked: rowModel.toggle()

            background: FieldSurface {
                requestedRadius: 18
                fallback: SettingsForm.fieldFallback
            }
            contentItem: RowLayout {
                spacing: 6
                Text {
                    objectName: "fontFamilyFieldName"
                    Layout.fillWidth: true
                    Layout.rightMargin: 8
                    text: rowModel.fieldLabel
                    textFormat: Text.PlainText
                    font: rowModel.fieldFont
                    color: SettingsForm.rowText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    verticalAlignment: Text.AlignVCenter
                }
                SymbolImage {
                    name: "chevron.down"
                    size: 12
                    color: SettingsForm.secondaryText
                }
            }
        }
    }

    // Keeps the list on the field while the form scrolls or moves.
    Connections {
        target: list.visible ? row.Window.window : null
        function onAfterAnimating() {
            list.place()
        }
    }

    Popup {
        id: list
        parent: Overlay.overlay
        visible: rowModel.isOpen
        closePolicy: Popup.NoAutoClose
        modal: false
        focus: false
        padding: 0
        width: rowModel.listSize.width
        height: rowModel.listSize.height

        function place() {
            const origin = rowModel.listOrigin(field.mapToItem(list.parent, 0, 0, field.width, field.height))
            list.x = origin.x
            list.y = origin.y
        }
        onAboutToShow: list.place()
        onOpened: {
            if (rowModel.selectedRow >= 0)
                entries.positionViewAtIndex(rowModel.selectedRow, ListView.Center)
            else
                entries.contentY = entries.originY - entries.topMargin
        }

        // The panel is the popup's content (not its background or content
        // item, which are deferred and take no ids).
        background: null

        Item {
            objectName: "fontFamilyList"
            anchors.fill: parent

            DropShadow {
                anchors.fill: face
                source: face
                color: Qt.rgba(0, 0, 0, 0.14)
                radius: 24
                samples: 49
                verticalOffset: 12
                horizontalOffset: 0
                transparentBorder: true
            }
            Rectangle {
                id: face
                anchors.fill: parent
                radius: 22
                color: "white"
            }
            Rectangle {
                anchors.fill: parent
                radius: 22
                color: "transparent"
                border.color: SettingsForm.outline
                border.width: 1
                z: 1
            }

            ListView {
                id: entries
                objectName: "fontFamilyEntries"
                anchors.fill: parent
                clip: true
                topMargin: 8
                bottomMargin: 8
                boundsBehavior: Flickable.StopAtBounds
                model: rowModel.list
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }

                delegate: Item {
                    id: entry
                    required property int index
                    required property bool isHeading
                    required property string title
                    required property string value
                    required property font face
                    required property bool selected
                    required property real rowHeight

                    objectName: entry.isHeading ? "fontFamilyHeading" : "fontFamilyEntry"
                    width: ListView.view.width
                    height: entry.rowHeight

                    Text {
                        visible: entry.isHeading
                        anchors.fill: parent
                        leftPadding: 8 + 18
                        rightPadding: 8 + 18
                        topPadding: 14
                        text: entry.title
                        textFormat: Text.PlainText
                        font: Fonts.tracked(Fonts.brand(10.5, Font.Bold), 1)
                        color: EventUI.mute
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }

                    AbstractButton {
                        visible: !entry.isHeading
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        leftPadding: 18
                        rightPadding: 18
                        topPadding: 0
                        bottomPadding: 0
                        hoverEnabled: false
                        onClicked: rowModel.choose(entry.index)

                        background: Rectangle {
                            radius: height / 2
                            color: entry.selected ? EventUI.ink : "transparent"
                        }
                        contentItem: Text {
                            text: entry.title
                            textFormat: Text.PlainText
                            font: entry.face
                            color: entry.selected ? "white" : EventUI.ink
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }
        }
    }
}
