pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// EditEventInfoSheet(store:eventId:onClose:): the "Edit Event Info" modal
// card: name, date, start time and duration, booth type, the service's
// warning or the failure, then Cancel and the primary button ("Save
// Changes", "Saving…" or "Got it"). EditEventInfoSheetModel decides; close()
// asks the presenter to dismiss the sheet.
Item {
    id: sheet
    objectName: "editEventInfoSheet"
    property EventStore store
    property string eventId
    readonly property EditEventInfoSheetModel sheetModel: editModel
    signal close

    EditEventInfoSheetModel {
        id: editModel
        store: sheet.store
        eventId: sheet.eventId
        onClose: sheet.close()
    }

    WebModal {
        anchors.fill: parent
        title: qsTr("Edit Event Info")
        loading: editModel.isSaving
        noShadow: true
        onClose: sheet.close()

        ColumnLayout {
            id: form
            Layout.fillWidth: true
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                FormFieldLabel {
                    text: qsTr("Event name")
                }
                FormTextField {
                    objectName: "editEventName"
                    Layout.fillWidth: true
                    placeholder: qsTr("Event name")
                    text: editModel.name
                    onEdited: value => editModel.name = value
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                z: editModel.dateOpen ? 10 : 0
                FormFieldLabel {
                    text: qsTr("Event date")
                }
                WebDateField {
                    objectName: "editEventDate"
                    Layout.fillWidth: true
                    date: editModel.eventDate
                    isOpen: editModel.dateOpen
                    placeholder: qsTr("Select date")
                    light: true
                    onEdited: value => editModel.editEventDate(value)
                    onOpenRequested: open => editModel.dateOpen = open
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                z: editModel.timeOpen ? 10 : 0
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    FormFieldLabel {
                        text: qsTr("Event start time")
                    }
                    WebTimeField {
                        objectName: "editEventTime"
                        Layout.fillWidth: true
                        time: editModel.startTime
                        isOpen: editModel.timeOpen
                        placeholder: qsTr("Select time")
                        light: true
                        onEdited: value => editModel.editStartTime(value)
                        onOpenRequested: open => editModel.timeOpen = open
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    FormFieldLabel {
                        text: qsTr("Duration")
                    }
                    Rectangle {
                        id: durationFace
                        objectName: "editEventDuration"
                        Layout.fillWidth: true
                        implicitHeight: 44
                        radius: 8
                        color: "white"
                        border.width: 1
                        border.color: SettingsForm.outline
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 14
                            anchors.rightMargin: 14
                            Text {
                                objectName: "editEventDurationText"
                                text: editModel.durationText
                                textFormat: Text.PlainText
                                font: Fonts.brand(14, Font.Normal)
                                color: FormLight.text
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            SymbolImage {
                                name: "chevron.down"
                                size: 11
                                color: FormLight.textSecondary
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: durationMenu.open()
                        }
                        // The menu: one row per duration, under the face.
                        Popup {
                            id: durationMenu
                            objectName: "editEventDurationMenu"
                            y: durationFace.height + 4
                            width: durationFace.width
                            padding: 4
                            background: Rectangle {
                                radius: 8
                                color: "white"
                                border.width: 1
                                border.color: SettingsForm.outline
                            }
                            Column {
                                Repeater {
                                    model: editModel.durationChoices
                                    Rectangle {
                                        id: choiceRow
                                        required property var modelData
                                        objectName: "editEventDurationChoice"
                                        width: durationMenu.availableWidth
                                        height: 30
                                        radius: 6
                                        color: choiceArea.containsMouse ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            x: 10
                                            text: choiceRow.modelData.text
                                            textFormat: Text.PlainText
                                            font: Fonts.brand(14, Font.Normal)
                                            color: FormLight.text
                                        }
                                        MouseArea {
                                            id: choiceArea
                                            anchors.fill: parent
                                            hoverEnabled: true
                                            onClicked: {
                                                editModel.durationHours = choiceRow.modelData.value
                                                durationMenu.close()
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: SettingsForm.outline
            }

            BoothTypeSegmented {
                objectName: "editEventBoothType"
                Layout.fillWidth: true
                selection: editModel.boothType
                onChosen: type => editModel.boothType = type
            }

            WarningBanner {
                objectName: "editEventWarning"
                visible: editModel.hasWarning
                maximumWidth: form.width
                message: editModel.warningMessage
            }

            Rectangle {
                objectName: "editEventError"
                visible: editModel.error.length > 0
                Layout.fillWidth: true
                implicitHeight: errorText.implicitHeight + 20
                radius: 8
                color: Qt.rgba(AppTheme.danger.r, AppTheme.danger.g, AppTheme.danger.b, 0.08)
                Text {
                    id: errorText
                    x: 10
                    y: 10
                    width: parent.width - 20
                    text: editModel.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.brand(13, Font.Normal)
                    color: AppTheme.danger
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: SettingsForm.outline
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 20
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "editEventCancel"
                    text: qsTr("Cancel")
                    textFormat: Text.PlainText
                    font: Fonts.brand(14, Font.DemiBold)
                    color: FormLight.textSecondary
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -8
                        cursorShape: Qt.PointingHandCursor
                        onClicked: sheet.close()
                    }
                }
                Rectangle {
                    objectName: "editEventPrimary"
                    implicitWidth: primaryLabel.implicitWidth + 44
                    implicitHeight: 42
                    radius: 21
                    color: "black"
                    opacity: editModel.primaryEnabled ? 1 : 0.6
                    Text {
                        id: primaryLabel
                        anchors.centerIn: parent
                        text: editModel.primaryTitle
                        textFormat: Text.PlainText
                        font: Fonts.brand(14, Font.DemiBold)
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: editModel.primaryEnabled
                        cursorShape: Qt.PointingHandCursor
                        onClicked: editModel.primaryAction()
                    }
                }
            }
        }
    }
}
