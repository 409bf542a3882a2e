import QtQuick
import Vorquillane

// The overlay row of one capture mode: its hint, what it holds, "Upload" (a
// PNG, through the row model's upload) and "Remove" while it holds an
// overlay, and the row's error line. The screen that owns the model writes
// the choice.
Column {
    id: row
    property OverlayManagerRowModel model
    width: parent ? parent.width : 0
    spacing: 8

    Text {
        objectName: "overlayHint"
        visible: row.model !== null && row.model.hasHint
        width: row.width
        text: row.model ? row.model.hint : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(12.5, Font.Medium)
        color: EventUI.mute
    }

    Text {
        objectName: "overlayCurrent"
        width: row.width
        text: row.model === null || !row.model.hasOverlay ? qsTr("No overlay")
              : (row.model.frameId.length > 0 ? qsTr("Overlay frame chosen") : row.model.url)
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        font: Fonts.brand(13, Font.DemiBold)
        color: EventUI.ink
    }

    Row {
        spacing: 10
        MacFilePickerButton {
            objectName: "overlayUploadButton"
            enabled: row.model !== null && row.model.menuEnabled
            contentTypes: ["public.png"]
            onPicked: (data, mimeType) => row.model.uploadPicked(data, mimeType)
            SettingsOutlineButton {
                title: row.model !== null && row.model.uploading ? qsTr("Uploading…") : qsTr("Upload")
                enabled: false
            }
        }
        SettingsOutlineButton {
            objectName: "overlayRemoveButton"
            visible: row.model !== null && row.model.hasOverlay
            title: qsTr("Remove")
            onClicked: row.model.clear()
        }
    }

    Text {
        objectName: "overlayError"
        visible: row.model !== null && row.model.hasError
        width: row.width
        text: row.model ? row.model.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(12.5, Font.Medium)
        color: Vorquil.red
    }
}
