pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The event information tab: name and external id, date and start time,
// notes, the booth type (shown, not chosen), the cover image card with its
// upload and remove buttons, and the error banner. Every edit goes straight
// to the model, which saves by itself; the save state reaches the editor's
// save row through PhoneSaveBar.
ScrollView {
    id: tab
    objectName: "eventInfoSettingsTab"
    required property EventInfoSettingsTabModel model

    contentWidth: availableWidth
    PhoneSaveBar.saving: tab.model.isSaving
    PhoneSaveBar.saved: tab.model.saved
    PhoneSaveBar.onSave: tab.model.save()

    // A field label with an optional hint beside it.
    component MacLabel: Row {
        property string text
        property string hint
        spacing: 8
        SettingsFieldLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: parent.hint.length > 0
            text: parent.hint
            textFormat: Text.PlainText
            font: Fonts.brand(12, Font.Medium)
            color: EventUI.mute
            opacity: 0.8
        }
    }

    // A one-line field on the field surface with its own placeholder.
    component InfoTextField: Item {
        id: field
        property string text
        property string placeholder
        signal edited(string text)
        implicitHeight: 54
        FieldSurface {
            anchors.fill: parent
            requestedRadius: 18
            fallback: SettingsForm.fieldFallback
        }
        Text {
            anchors.fill: parent
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            visible: field.text.length === 0 && field.placeholder.length > 0
            verticalAlignment: Text.AlignVCenter
            text: field.placeholder
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Fonts.brand(15, Font.Medium)
            color: KitColors.quietGrey
        }
        TextInput {
            objectName: "input"
            anchors.fill: parent
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            text: field.text
            font: Fonts.brand(15, Font.Medium)
            color: tab.model.fieldText
            selectionColor: tab.model.fieldText
            selectByMouse: true
            onTextEdited: field.edited(text)
        }
    }

    // The date or time field until the form kit's own arrive: the value or
    // placeholder on the field surface; a press opens or closes it.
    MacSettingsPanel {
        id: panel
        width: tab.availableWidth
        navTitle: qsTr("Info")
        navDescription: qsTr("Name, date and booth type.")
        items: [
            MacNavItem {
                itemId: "Details"
                title: qsTr("Details")
            }
        ]
        selected: "Details"
        title: qsTr("Details")
        description: qsTr("The basics. The booth type decides which settings you see.")
        showPreview: true

        Column {
            id: rows
            width: parent.width
            spacing: 22

            RowLayout {
                objectName: "nameRow"
                width: rows.width
                spacing: 18
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    MacLabel {
                        text: qsTr("Event name")
                    }
                    InfoTextField {
                        objectName: "nameField"
                        Layout.fillWidth: true
                        text: tab.model.name
                        placeholder: qsTr("Event name")
                        onEdited: value => tab.model.name = value
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    MacLabel {
                        text: qsTr("External ID")
                        hint: qsTr("optional")
                    }
                    InfoTextField {
                        objectName: "externalIdField"
                        Layout.fillWidth: true
                        text: tab.model.externalId
                        placeholder: qsTr("For cross-referencing with another system")
                        onEdited: value => tab.model.externalId = value
                    }
                }
            }

            RowLayout {
                objectName: "dateRow"
                z: tab.model.openDateField.length > 0 ? 10 : 0
                width: rows.width
                spacing: 18
                ColumnLayout {
                    z: tab.model.openDateField === "date" ? 10 : 0
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    MacLabel {
                        text: qsTr("Event date")
                    }
                    WebDateField {
                        objectName: "dateField"
                        Layout.fillWidth: true
                        date: tab.model.eventDate
                        placeholder: qsTr("Select date")
                        isOpen: tab.model.openDateField === "date"
                        onEdited: value => tab.model.eventDate = value
                        onOpenRequested: open => tab.model.openDateField = open ? "date" : ""
                    }
                }
                ColumnLayout {
                    z: tab.model.openDateField === "time" ? 10 : 0
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    MacLabel {
                        text: qsTr("Event start time")
                    }
                    WebTimeField {
                        objectName: "timeField"
                        Layout.fillWidth: true
                        time: tab.model.startTime
                        placeholder: qsTr("Select time")
                        isOpen: tab.model.openDateField === "time"
                        onEdited: value => tab.model.startTime = value
                        onOpenRequested: open => tab.model.openDateField = open ? "time" : ""
                    }
                }
            }

            Column {
                width: rows.width
                spacing: 6
                MacLabel {
                    text: qsTr("Notes")
                }
                Item {
                    objectName: "notesBox"
                    width: parent.width
                    height: 110
                    FieldSurface {
                        anchors.fill: parent
                        requestedRadius: 18
                        fallback: SettingsForm.fieldFallback
                    }
                    Text {
                        x: 22
                        y: 16
                        width: parent.width - 44
                        visible: tab.model.notes.length === 0
                        text: qsTr("Add anything the team should know about this event…")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Fonts.brand(15, Font.Medium)
                        color: KitColors.quietGrey
                    }
                    Flickable {
                        id: notesFlick
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        anchors.topMargin: 8
                        anchors.bottomMargin: 8
                        contentWidth: width
                        contentHeight: notesEdit.implicitHeight
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        TextEdit {
                            id: notesEdit
                            objectName: "notesEdit"
                            width: notesFlick.width
                            leftPadding: 8
                            topPadding: 8
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            text: tab.model.notes
                            font: Fonts.brand(15, Font.Medium)
                            color: EventUI.ink
                            selectByMouse: true
                            onTextChanged: if (text !== tab.model.notes) tab.model.notes = text
                        }
                    }
                }
            }

            Column {
                width: rows.width
                spacing: 6
                MacLabel {
                    text: qsTr("Booth type")
                }
                Rectangle {
                    objectName: "boothTypeSegments"
                    width: parent.width
                    height: 52 + 10
                    radius: height / 2
                    color: "transparent"
                    border.width: 1
                    border.color: SettingsForm.outline
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 5
                        spacing: 4
                        Repeater {
                            model: tab.model.boothTypes
                            delegate: Rectangle {
                                id: segment
                                required property string modelData
                                readonly property bool chosen: modelData === tab.model.boothType
                                objectName: "segment_" + modelData
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                Layout.fillHeight: true
                                radius: height / 2
                                color: chosen ? EventUI.ink : "transparent"
                                Text {
                                    anchors.centerIn: parent
                                    text: segment.modelData
                                    textFormat: Text.PlainText
                                    font: Fonts.brand(16, Font.Medium)
                                    color: segment.chosen ? "white" : EventUI.ink
                                }
                            }
                        }
                    }
                }
                Text {
                    width: parent.width
                    topPadding: 4
                    text: qsTr("The booth type cannot be changed after an event is created. Create a new event to use a different one.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.brand(13, Font.Medium)
                    color: EventUI.mute
                }
            }

            Rectangle {
                width: rows.width
                height: 1
                color: EventUI.line
            }

            Column {
                width: rows.width
                spacing: 8
                MacLabel {
                    text: qsTr("Cover image")
                }
                Row {
                    spacing: 16
                    Rectangle {
                        id: coverCard
                        objectName: "coverCard"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 150
                        height: 84
                        radius: 16
                        color: EventUI.soft
                        clip: true
                        Image {
                            objectName: "coverImage"
                            anchors.fill: parent
                            visible: tab.model.showsCoverImage
                            source: tab.model.coverCardSource
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                        SymbolImage {
                            objectName: "coverSymbol"
                            anchors.centerIn: parent
                            visible: !tab.model.showsCoverImage
                            name: "photo"
                            size: 24
                            color: tab.model.symbolColor
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: coverCard.radius
                            color: "transparent"
                            border.width: 1
                            border.color: EventUI.line
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Row {
                            spacing: 14
                            MacFilePickerButton {
                                objectName: "uploadCoverButton"
                                anchors.verticalCenter: parent.verticalCenter
                                enabled: tab.model.uploadEnabled
                                contentTypes: ["public.png", "public.jpeg", "public.heic"]
                                onPicked: data => tab.model.pickCover(data)
                                Rectangle {
                                    width: uploadText.implicitWidth + 40
                                    height: 40
                                    radius: height / 2
                                    color: "transparent"
                                    border.width: 1
                                    border.color: SettingsForm.outline
                                    opacity: tab.model.uploadEnabled ? 1 : 0.5
                                    Text {
                                        id: uploadText
                                        objectName: "uploadLabel"
                                        anchors.centerIn: parent
                                        text: tab.model.uploadLabel
                                        textFormat: Text.PlainText
                                        font: Fonts.lexend(13, Font.DemiBold)
                                        color: EventUI.ink
                                    }
                                }
                            }
                            AbstractButton {
                                objectName: "removeCoverButton"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: tab.model.hasCover
                                enabled: tab.model.removeEnabled
                                hoverEnabled: false
                                padding: 0
                                onClicked: tab.model.removeCoverPressed()
                                contentItem: Text {
                                    text: tab.model.removeLabel
                                    textFormat: Text.PlainText
                                    font: Fonts.brand(13.5, Font.Bold)
                                    color: EventUI.mute
                                    Rectangle {
                                        y: parent.baselineOffset + 2
                                        width: parent.implicitWidth
                                        height: 1
                                        color: EventUI.mute
                                    }
                                }
                            }
                        }
                        Text {
                            text: qsTr("Shown as this event's card. Remove it to go back to the default.")
                            textFormat: Text.PlainText
                            font: Fonts.brand(12.5, Font.Medium)
                            color: EventUI.mute
                        }
                    }
                }
            }

            Rectangle {
                objectName: "errorBanner"
                visible: tab.model.error.length > 0
                width: rows.width
                height: errorText.implicitHeight + 20
                radius: 8
                color: Qt.rgba(Vorquil.red.r, Vorquil.red.g, Vorquil.red.b, 0.1)
                Text {
                    id: errorText
                    x: 10
                    y: 10
                    width: parent.width - 20
                    text: tab.model.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.brand(13, Font.Normal)
                    color: Vorquil.red
                }
            }
        }
    }
}
