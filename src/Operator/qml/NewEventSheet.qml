import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// NewEventSheet(onCustomize:onLaunch:): asks for the new event's name and
// offers "Customize Settings" or "Launch Event". The presenter connects
// customize(name) and launch(name) and closes the sheet on dismiss();
// NewEventSheetModel resolves the name and makes each choice once.
Rectangle {
    id: sheet
    objectName: "newEventSheet"
    property NewEventSheetModel sheetModel: NewEventSheetModel {}
    signal customize(string name)
    signal launch(string name)
    signal dismiss

    width: 380
    implicitHeight: content.implicitHeight + 56
    color: Brand.black

    Connections {
        target: sheet.sheetModel
        function onCustomizeChosen(name: string) { sheet.customize(name) }
        function onLaunchChosen(name: string) { sheet.launch(name) }
        function onDismiss() { sheet.dismiss() }
    }

    // The field takes the keyboard as soon as the sheet is shown.
    Component.onCompleted: nameField.forceActiveFocus()

    ColumnLayout {
        id: content
        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 20

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            AbstractButton {
                objectName: "newEventClose"
                implicitWidth: 20
                implicitHeight: 20
                focusPolicy: Qt.NoFocus
                contentItem: SymbolImage {
                    name: "xmark"
                    size: 13
                    color: Brand.textSecondary
                }
                onClicked: sheet.sheetModel.close()
            }
        }

        Text {
            textFormat: Text.PlainText
            text: qsTr("Create New Event")
            font: Fonts.brandTitle
            color: Brand.white
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                textFormat: Text.PlainText
                text: qsTr("What would you like to call it?")
                font: Fonts.brandBody
                color: Brand.textSecondary
            }
            TextField {
                id: nameField
                objectName: "newEventName"
                Layout.fillWidth: true
                placeholderText: qsTr("Enter event name")
                placeholderTextColor: Brand.textSecondary
                text: sheet.sheetModel.name
                onTextEdited: sheet.sheetModel.name = text
                font: Fonts.brandBody
                color: Brand.white
                topPadding: 10
                bottomPadding: 10
                leftPadding: 12
                rightPadding: 12
                // Return has no action of its own here.
                Keys.onReturnPressed: (event) => event.accepted = true
                Keys.onEnterPressed: (event) => event.accepted = true
                background: Rectangle {
                    radius: 8
                    color: Brand.surfaceElevated
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12

            AbstractButton {
                id: customizeButton
                objectName: "newEventCustomize"
                Layout.fillWidth: true
                topPadding: 8
                bottomPadding: 8
                focusPolicy: Qt.NoFocus
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: qsTr("Customize Settings")
                    horizontalAlignment: Text.AlignHCenter
                    font: Fonts.vorquil(15, Font.DemiBold)
                    color: Brand.white
                }
                // Bordered, tinted white: a faint white fill.
                background: Rectangle {
                    radius: 7
                    color: Qt.rgba(1, 1, 1, customizeButton.down ? 0.24 : 0.14)
                }
                onClicked: sheet.sheetModel.customize()
            }

            Text {
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("or")
                font: Fonts.brandCaption
                color: Brand.textSecondary
            }

            AbstractButton {
                id: launchButton
                objectName: "newEventLaunch"
                Layout.fillWidth: true
                topPadding: 8
                bottomPadding: 8
                focusPolicy: Qt.NoFocus
                // The symbol sits in the text's left padding, so the pair is centred.
                contentItem: Text {
                    textFormat: Text.PlainText
                    leftPadding: 20
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Launch Event")
                    font: Fonts.vorquil(15, Font.DemiBold)
                    color: Brand.black
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        x: (parent.width + parent.leftPadding - parent.contentWidth) / 2 - 20
                        name: "bolt.fill"
                        size: 14
                        color: Brand.black
                    }
                }
                // Prominent, tinted white: a white fill under dark text.
                background: Rectangle {
                    radius: 7
                    color: Brand.white
                    opacity: launchButton.down ? 0.85 : 1
                }
                onClicked: sheet.sheetModel.launch()
            }
        }
    }
}
