import QtQuick
import QtQuick.Dialogs
import Qt5Compat.GraphicalEffects
import Vorquillane

// AssetUploadRow(label:hint:urlValue:kind:actions:): one uploaded asset of
// the event with its preview tile, the choose button, the remove button, the
// file line and the error line. AssetUploadRowModel decides every text and
// state; the screen's `actions` upload and remove. The row makes its own
// model from its properties; a caller that keeps the row's state elsewhere
// passes a `model` of its own instead.
Column {
    id: row
    property string label
    property string hint
    property string urlValue
    // "media", "picture" or "audio".
    property string kind: "media"
    property AssetUploadActions actions
    // The largest media file accepted; 0 takes the user default.
    property real mediaLimitBytes: 0
    property AssetUploadRowModel model: ownModel
    readonly property AssetUploadRowModel rowModel: row.model ? row.model : ownModel

    spacing: 8

    AssetUploadRowModel {
        id: ownModel
        urlValue: row.urlValue
        kind: row.kind
        actions: row.actions
        mediaLimitBytes: row.mediaLimitBytes
    }

    component ChooseCapsule: Rectangle {
        property alias text: chooseText.text
        implicitWidth: chooseText.implicitWidth + 40
        implicitHeight: 40
        radius: 20
        color: "transparent"
        border.width: 1
        border.color: SettingsForm.outline
        Text {
            id: chooseText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            font: Fonts.lexend(13, Font.DemiBold)
            color: EventUI.ink
        }
    }

    Text {
        objectName: "assetRowTitle"
        text: row.label
        textFormat: Text.PlainText
        font: Fonts.brand(12, Font.DemiBold)
        color: SettingsForm.secondaryText
    }

    Row {
        spacing: 16

        Item {
            id: tile
            objectName: "assetTile"
            readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software
            width: 150
            height: 84
            anchors.verticalCenter: parent.verticalCenter

            Item {
                id: tileContent
                anchors.fill: parent
                clip: !tile.masks
                layer.enabled: tile.masks
                layer.effect: OpacityMask {
                    maskSource: Rectangle {
                        width: 150
                        height: 84
                        radius: 16
                    }
                }

                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: EventUI.soft
                }
                SymbolImage {
                    objectName: "assetTileSymbol"
                    anchors.centerIn: parent
                    visible: name !== ""
                    name: row.rowModel.tileSymbol !== "" ? row.rowModel.tileSymbol
                                                     : (tileImage.status === Image.Error ? "film" : "")
                    size: 22
                    color: SettingsForm.secondaryText
                }
                Image {
                    id: tileImage
                    objectName: "assetTileImage"
                    anchors.fill: parent
                    source: row.rowModel.tileImageUrl
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: status === Image.Ready
                }
                BrandSpinner {
                    anchors.centerIn: parent
                    visible: tileImage.status === Image.Loading
                    color: "white"
                    size: 46
                    lineWidth: 5
                }
                // A video does not load as a picture: its still instead.
                VideoFrameThumbnail {
                    objectName: "assetTileVideo"
                    anchors.fill: parent
                    visible: tileImage.status === Image.Error
                    url: tileImage.status === Image.Error ? row.rowModel.tileImageUrl : ""
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: "transparent"
                border.width: 1
                border.color: EventUI.line
            }
        }

        Column {
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, row.width - tile.width - 16)

            Row {
                spacing: 12

                MacFilePickerButton {
                    objectName: "assetChooseMedia"
                    visible: row.rowModel.kind !== "audio"
                    enabled: !row.rowModel.uploading
                    contentTypes: row.rowModel.chooserContentTypes
                    limitBytes: row.rowModel.mediaLimitBytes
                    streamsVideos: true
                    onPicked: (data, mimeType) => row.rowModel.uploadPickedMedia(data, mimeType)
                    onPickedFile: (path, mimeType) => row.rowModel.uploadPickedFile(path, mimeType)
                    onRefused: message => row.rowModel.refusePick(message)
                    ChooseCapsule {
                        text: row.rowModel.chooseLabel
                    }
                }

                ChooseCapsule {
                    objectName: "assetChooseAudio"
                    text: row.rowModel.chooseLabel
                    visible: row.rowModel.kind === "audio"
                    enabled: !row.rowModel.uploading
                    TapHandler {
                        onTapped: audioDialog.open()
                    }
                }

                Text {
                    objectName: "assetRemove"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.rowModel.showsRemove
                    enabled: !row.rowModel.uploading && !row.rowModel.removing
                    text: row.rowModel.removeLabel
                    textFormat: Text.PlainText
                    readonly property font face: Fonts.brand(13.5, Font.Bold)
                    font.family: face.family
                    font.pixelSize: face.pixelSize
                    font.weight: face.weight
                    font.underline: true
                    color: EventUI.mute
                    TapHandler {
                        onTapped: row.rowModel.remove()
                    }
                }
            }

            Text {
                objectName: "assetHint"
                width: parent.width
                text: row.hint
                textFormat: Text.PlainText
                font: Fonts.brand(12.5, Font.Medium)
                color: EventUI.mute
                wrapMode: Text.Wrap
            }
        }
    }

    Text {
        objectName: "assetFileLine"
        width: row.width
        visible: text !== ""
        text: row.rowModel.fileLine
        textFormat: Text.PlainText
        font: Fonts.brand(10, Font.Normal)
        color: SettingsForm.secondaryText
        elide: Text.ElideMiddle
        maximumLineCount: 1
    }

    Text {
        objectName: "assetError"
        width: row.width
        visible: text !== ""
        text: row.rowModel.uploadError
        textFormat: Text.PlainText
        font: Fonts.brand(12.5, Font.DemiBold)
        color: Vorquil.red
        wrapMode: Text.Wrap
    }

    FileDialog {
        id: audioDialog
        fileMode: FileDialog.OpenFile
        nameFilters: row.rowModel.audioNameFilters
        onAccepted: row.rowModel.pickAudio(audioDialog.selectedFile)
    }
}
