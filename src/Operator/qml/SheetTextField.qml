import QtQuick
import Vorquillane

// The plain one-line field of the action sheet's cards: 14 regular, 10
// inside a field-coloured rectangle of radius 10, no placeholder. It shows
// `value` and reports every keystroke through edited(text). Disabled (a
// managed event), it keeps its fill and shows its text in the soft ink, so
// the value still reads on the field.
Rectangle {
    id: field
    property string value
    signal edited(string text)

    implicitHeight: input.implicitHeight + 20
    radius: 10
    color: Vorquil.cream2

    onValueChanged: if (input.text !== field.value) input.text = field.value
    Component.onCompleted: input.text = field.value

    TextInput {
        id: input
        objectName: "sheetTextInput"
        anchors.fill: parent
        anchors.margins: 10
        clip: true
        color: field.enabled ? Vorquil.ink : Vorquil.inkSoft
        font: Fonts.vorquil(14, Font.Normal)
        selectByMouse: true
        onTextEdited: field.edited(input.text)
    }
}
