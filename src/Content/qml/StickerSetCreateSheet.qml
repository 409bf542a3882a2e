import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Vorquillane

// The new sticker set sheet of the sticker sets screen: the title, the name
// field, the ZIP chooser (one "*.zip" file, read by the model), the
// creation's error and the buttons, 16 apart and 20 in. The form lives on
// the screen's model; "Cancel" clears it, Escape only closes the sheet.
Popup {
    id: sheet
    objectName: "stickerSetCreateSheet"
    property StickerSetsScreenModel screenModel

    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: 400
    onClosed: if (sheet.screenModel) sheet.screenModel.createOpen = false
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
            text: qsTr("New Sticker Set")
            font: Fonts.brand(16, Font.DemiBold)
            color: AppTheme.textPrimary
        }
        ContentSheetField {
            objectName: "stickerSetNameField"
            width: parent.width
            label: qsTr("Name")
            placeholder: qsTr("Set name")
            text: sheet.screenModel ? sheet.screenModel.newName : ""
            onEdited: text => sheet.screenModel.newName = text
        }
        Column {
            width: parent.width
            spacing: 6
            Text {
                text: qsTr("Upload a ZIP file of PNG stickers")
                font: Fonts.brand(13, Font.DemiBold)
                color: AppTheme.textPrimary
            }
            AbstractButton {
                objectName: "stickerSetZipButton"
                width: Math.min(implicitWidth, parent.width)
                hoverEnabled: false
                onClicked: zipImporter.open()
                contentItem: Row {
                    spacing: 8
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "doc.zipper"
                        size: 13
                        color: AppTheme.textPrimary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, sheet.availableWidth - 21)
                        text: sheet.screenModel ? sheet.screenModel.zipButtonTitle : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font: Fonts.brand(13, Font.DemiBold)
                        color: AppTheme.textPrimary
                    }
                }
            }
        }
        ContentErrorBanner {
            objectName: "stickerSetCreateError"
            visible: sheet.screenModel !== null && sheet.screenModel.createError.length > 0
            message: sheet.screenModel ? sheet.screenModel.createError : ""
        }
        ContentSheetButtons {
            width: parent.width
            primaryTitle: sheet.screenModel ? sheet.screenModel.createButtonTitle : ""
            primaryEnabled: sheet.screenModel !== null && sheet.screenModel.canCreate
            onCloseClicked: sheet.screenModel.closeCreate()
            onPrimaryClicked: sheet.screenModel.startCreate()
        }
    }

    FileDialog {
        id: zipImporter
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("ZIP archives (*.zip)")]
        onAccepted: sheet.screenModel.chooseZip(zipImporter.selectedFile)
    }
}
