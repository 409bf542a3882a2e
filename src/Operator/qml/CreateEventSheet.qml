import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The new-event form in its least form: the title, the event's name, Cancel
// and Create (the service call), centred over a dimmed list.
Item {
    id: sheet
    objectName: "createEventSheet"
    property EventsListModel listModel
    signal close

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
        MouseArea {
            anchors.fill: parent
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: 420
        height: form.implicitHeight + 48
        radius: 20
        color: "white"
        ColumnLayout {
            id: form
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16
            Text {
                text: qsTr("New event")
                textFormat: Text.PlainText
                font: Fonts.lexend(24, Font.Bold)
                color: EventUI.ink
            }
            TextField {
                id: nameField
                objectName: "createEventName"
                Layout.fillWidth: true
                placeholderText: qsTr("Event name")
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 12
                Button {
                    objectName: "createEventCancel"
                    text: qsTr("Cancel")
                    onClicked: sheet.close()
                }
                Button {
                    objectName: "createEventSubmit"
                    text: qsTr("Create")
                    enabled: nameField.text.trim().length > 0
                    onClicked: {
                        if (sheet.listModel) sheet.listModel.createEvent(nameField.text)
                        sheet.close()
                    }
                }
            }
        }
    }
}
