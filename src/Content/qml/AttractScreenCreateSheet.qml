pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Vorquillane

// AttractScreenCreateSheet: the new attract screen sheet, a column 380 wide,
// 20 in, 16 apart: the title, the name field, the orientation segments, the
// background video block (the picker once the screen exists, "Video
// attached ✓" after the upload, the note before "Create"), the creation's
// error and the buttons ("Cancel" becomes "Done"). Its model is made anew
// for each opening.
Popup {
    id: sheet
    objectName: "attractScreenCreateSheet"
    property AttractScreenCreateSheetModel sheetModel

    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: 380
    background: Rectangle {
        radius: 14
        color: AppTheme.background
        border.width: 1
        border.color: AppTheme.border
    }
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    MacFilePickerModel {
        id: movieTypes
        contentTypes: ["public.movie", "public.mpeg-4", "com.apple.quicktime-movie"]
    }
    FileDialog {
        id: videoPicker
        fileMode: FileDialog.OpenFile
        nameFilters: movieTypes.nameFilters
        onAccepted: sheet.sheetModel.chooseVideo(videoPicker.selectedFile)
    }

    Column {
        width: sheet.availableWidth
        spacing: 16

        Text {
            textFormat: Text.PlainText
            text: qsTr("New Attract Screen")
            font: Fonts.brand(16, Font.DemiBold)
            color: AppTheme.textPrimary
        }
        ContentSheetField {
            objectName: "attractNameField"
            width: parent.width
            label: qsTr("Name")
            placeholder: qsTr("Screen name")
            text: sheet.sheetModel ? sheet.sheetModel.name : ""
            onEdited: text => sheet.sheetModel.name = text
        }
        Column {
            width: parent.width
            spacing: 6
            Text {
                textFormat: Text.PlainText
                text: qsTr("Orientation")
                font: Fonts.brand(12, Font.DemiBold)
                color: AppTheme.textSecondary
            }
            Rectangle {
                width: parent.width
                height: segments.implicitHeight
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: AppTheme.border
                clip: true
                Row {
                    id: segments
                    width: parent.width
                    Repeater {
                        model: [{ key: "portrait", label: qsTr("Portrait") }, { key: "landscape", label: qsTr("Landscape") }]
                        delegate: AbstractButton {
                            id: segment
                            required property var modelData
                            readonly property bool chosen: sheet.sheetModel !== null
                                                           && sheet.sheetModel.orientation === segment.modelData.key
                            objectName: "attractSegment_" + segment.modelData.key
                            width: segments.width / 2
                            topPadding: 9
                            bottomPadding: 9
                            hoverEnabled: false
                            background: Rectangle {
                                color: segment.chosen ? "white" : AppTheme.card
                            }
                            contentItem: Text {
                                textFormat: Text.PlainText
                                text: segment.modelData.label
                                horizontalAlignment: Text.AlignHCenter
                                font: Fonts.brand(12, Font.Medium)
                                color: segment.chosen ? "black" : AppTheme.textSecondary
                            }
                            onClicked: sheet.sheetModel.orientation = segment.modelData.key
                        }
                    }
                }
            }
        }
        Column {
            width: parent.width
            spacing: 6
            Text {
                textFormat: Text.PlainText
                text: qsTr("Background video")
                font: Fonts.brand(12, Font.DemiBold)
                color: AppTheme.textSecondary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "attractVideoAttached"
                visible: sheet.sheetModel !== null && sheet.sheetModel.hasVideo
                text: qsTr("Video attached ✓")
                font: Fonts.brand(12, Font.Normal)
                color: AppTheme.success
            }
            AbstractButton {
                objectName: "attractVideoPicker"
                visible: sheet.sheetModel !== null && !sheet.sheetModel.hasVideo
                enabled: sheet.sheetModel !== null && sheet.sheetModel.pickerEnabled
                opacity: enabled ? 1 : 0.4
                hoverEnabled: false
                onClicked: videoPicker.open()
                contentItem: Row {
                    spacing: 8
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "video.fill"
                        size: 13
                        color: AppTheme.textPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: sheet.sheetModel ? sheet.sheetModel.pickerTitle : ""
                        font: Fonts.brand(13, Font.DemiBold)
                        color: AppTheme.textPrimary
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "attractVideoNote"
                visible: sheet.sheetModel !== null && !sheet.sheetModel.isCreated
                width: parent.width
                wrapMode: Text.WordWrap
                text: qsTr("Video can be added after the screen is created — tap Create first.")
                font: Fonts.brand(11, Font.Normal)
                color: AppTheme.textSecondary
            }
        }
        ContentErrorBanner {
            objectName: "attractCreateError"
            visible: sheet.sheetModel !== null && sheet.sheetModel.error.length > 0
            message: sheet.sheetModel ? sheet.sheetModel.error : ""
        }
        ContentSheetButtons {
            width: parent.width
            closeTitle: sheet.sheetModel ? sheet.sheetModel.closeButtonTitle : qsTr("Cancel")
            showsPrimary: sheet.sheetModel !== null && !sheet.sheetModel.isCreated
            primaryTitle: sheet.sheetModel ? sheet.sheetModel.createButtonTitle : ""
            primaryEnabled: sheet.sheetModel !== null && sheet.sheetModel.canCreate
            onCloseClicked: sheet.sheetModel.close()
            onPrimaryClicked: sheet.sheetModel.startCreate()
        }
    }
}
