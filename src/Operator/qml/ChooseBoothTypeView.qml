pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// ChooseBoothTypeView(store:eventId:): the booth-type choice of an event
// made from a booking, shown in the dashboard's place. On white, one column
// at most 560 wide and centred: "Events" back, the title, the event's name
// and day, the sentence, the picker, the failure in red and "Save booth
// type". It never dismisses itself (dismiss() is the back control); the
// events list shows the dashboard once the event no longer asks for a type.
Rectangle {
    id: choice
    objectName: "chooseBoothTypeView"
    color: "white"

    property EventStore store
    property string eventId
    readonly property ChooseBoothTypeViewModel viewModel: choiceModel
    signal dismiss

    ChooseBoothTypeViewModel {
        id: choiceModel
        store: choice.store
        eventId: choice.eventId
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: column
            objectName: "chooseBoothTypeColumn"
            width: Math.min(560, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 22

            Row {
                objectName: "chooseBoothTypeBack"
                spacing: 6
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.left"
                    size: 14
                    color: FormLight.textSecondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Events")
                    textFormat: Text.PlainText
                    font: Fonts.brand(15, Font.Medium)
                    color: FormLight.textSecondary
                }
                TapHandler {
                    onTapped: choice.dismiss()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Choose booth type")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Fonts.lexend(30, Font.Bold)
                    color: FormLight.text
                }
                Text {
                    objectName: "chooseBoothTypeName"
                    Layout.fillWidth: true
                    text: choiceModel.eventName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Fonts.brand(17, Font.DemiBold)
                    color: FormLight.text
                }
                Text {
                    objectName: "chooseBoothTypeDate"
                    visible: text.length > 0
                    text: choiceModel.dateText
                    textFormat: Text.PlainText
                    font: Fonts.brand(14, Font.Normal)
                    color: FormLight.textSecondary
                }
            }

            Text {
                Layout.fillWidth: true
                text: qsTr("This event was created from a booking. Choose the type of booth you will use, so its settings and the Start button match.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(14, Font.Normal)
                color: FormLight.textSecondary
            }

            BoothTypeSegmented {
                objectName: "chooseBoothTypePicker"
                Layout.fillWidth: true
                selection: choiceModel.boothType
                onChosen: type => choiceModel.boothType = type
            }

            Text {
                objectName: "chooseBoothTypeError"
                visible: text.length > 0
                Layout.fillWidth: true
                text: choiceModel.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(13, Font.Normal)
                color: Qt.rgba(0.70, 0.25, 0.24, 1)
            }

            Rectangle {
                objectName: "chooseBoothTypeSave"
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 26
                color: "black"
                Text {
                    anchors.centerIn: parent
                    visible: !choiceModel.isSaving
                    text: qsTr("Save booth type")
                    textFormat: Text.PlainText
                    font: Fonts.brand(16, Font.DemiBold)
                    color: "white"
                }
                BrandSpinner {
                    anchors.centerIn: parent
                    visible: choiceModel.isSaving
                    color: "white"
                    size: 22
                    lineWidth: 2.5
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !choiceModel.isSaving
                    cursorShape: Qt.PointingHandCursor
                    onClicked: choiceModel.save()
                }
            }
        }
    }
}
