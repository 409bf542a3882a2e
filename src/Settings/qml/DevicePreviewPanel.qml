pragma ComponentBehavior: Bound
import QtQuick
import Vorquillane

// The device preview of the settings editor as it stands: a card listing
// what it is given (the editor's `previewInputs`, label and value pairs),
// until the guest screens are drawn from them. `macCard` is the side
// column's card; otherwise it is the preview sheet's content.
Rectangle {
    id: panel
    objectName: "devicePreviewPanel"
    property var inputs: []
    property bool macCard: true

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 48
    height: implicitHeight
    radius: 24
    color: panel.macCard ? "white" : EventUI.soft
    border.width: 1
    border.color: EventUI.line

    Column {
        id: column
        x: 24
        y: 24
        width: panel.width - 48
        spacing: 10
        Text {
            text: qsTr("Device preview")
            textFormat: Text.PlainText
            font: Fonts.lexend(17, Font.DemiBold)
            color: EventUI.ink
        }
        Repeater {
            model: panel.inputs
            delegate: Column {
                id: line
                required property var modelData
                width: column.width
                spacing: 2
                Text {
                    width: line.width
                    text: line.modelData.label
                    textFormat: Text.PlainText
                    font: Fonts.brand(12, Font.Bold)
                    color: EventUI.mute
                }
                Text {
                    objectName: "previewInput"
                    width: line.width
                    text: line.modelData.value.length > 0 ? line.modelData.value : "—"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Fonts.brand(14, Font.Medium)
                    color: EventUI.ink
                }
            }
        }
    }
}
