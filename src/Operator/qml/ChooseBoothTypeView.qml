pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// A booking's booth-type choice in its least form: the title, one button per
// booth type (the service call) and Cancel.
Rectangle {
    id: choice
    objectName: "chooseBoothTypeView"
    color: EventUI.page

    property EventsListModel listModel
    property string eventId
    signal dismiss

    ColumnLayout {
        x: 32
        y: 24
        width: choice.width - 64
        spacing: 16

        Text {
            text: qsTr("Choose a booth type")
            textFormat: Text.PlainText
            font: Fonts.tracked(Fonts.lexend(32, Font.Bold), -1)
            color: EventUI.ink
        }
        Flow {
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: ["iPad", "DSLR", "Mirror", "360", "Virtual"]
                Button {
                    required property string modelData
                    objectName: "boothType" + modelData
                    text: modelData
                    onClicked: if (choice.listModel) choice.listModel.chooseBoothType(choice.eventId, modelData)
                }
            }
        }
        Button {
            objectName: "chooseBoothTypeCancel"
            text: qsTr("Cancel")
            onClicked: choice.dismiss()
        }
    }
}
