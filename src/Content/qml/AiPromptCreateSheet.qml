import QtQuick
import QtQuick.Controls
import Vorquillane

// AiPromptCreateSheet: the new AI prompt sheet, 400 wide, 20 in, 16 between
// its rows: the title, the name field, the prompt text (a 100-high editor,
// 8 in), the creation's error and the buttons. Its model is made anew for
// each opening; "Cancel" closes it while a creation runs on.
Popup {
    id: sheet
    objectName: "aiPromptCreateSheet"
    property AiPromptCreateSheetModel sheetModel

    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: 400
    background: Rectangle {
        radius: 14
        color: AppTheme.background
        border.width: 1
        border.color: AppTheme.border
    }
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    Column {
        width: sheet.availableWidth
        spacing: 16

        Text {
            text: qsTr("New AI Prompt")
            font: Fonts.brand(16, Font.DemiBold)
            color: AppTheme.textPrimary
        }
        ContentSheetField {
            objectName: "aiPromptNameField"
            width: parent.width
            label: qsTr("Name")
            placeholder: qsTr("Prompt name")
            text: sheet.sheetModel ? sheet.sheetModel.name : ""
            onEdited: text => sheet.sheetModel.name = text
        }
        Column {
            width: parent.width
            spacing: 6
            Text {
                text: qsTr("Prompt text")
                font: Fonts.brand(12, Font.DemiBold)
                color: AppTheme.textSecondary
            }
            ScrollView {
                width: parent.width
                height: 100
                background: Rectangle {
                    radius: 8
                    color: "transparent"
                    border.width: 1
                    border.color: AppTheme.border
                }
                TextArea {
                    objectName: "aiPromptTextEditor"
                    padding: 8
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: sheet.sheetModel ? sheet.sheetModel.promptText : ""
                    font: Fonts.brand(14, Font.Normal)
                    color: AppTheme.textPrimary
                    selectByMouse: true
                    background: null
                    onTextChanged: if (sheet.sheetModel && text !== sheet.sheetModel.promptText) sheet.sheetModel.promptText = text
                }
            }
        }
        ContentErrorBanner {
            objectName: "aiPromptCreateError"
            visible: sheet.sheetModel !== null && sheet.sheetModel.error.length > 0
            message: sheet.sheetModel ? sheet.sheetModel.error : ""
        }
        ContentSheetButtons {
            width: parent.width
            primaryTitle: sheet.sheetModel ? sheet.sheetModel.createButtonTitle : ""
            primaryEnabled: sheet.sheetModel !== null && sheet.sheetModel.canCreate
            onCloseClicked: sheet.sheetModel.close()
            onPrimaryClicked: sheet.sheetModel.startCreate()
        }
    }
}
