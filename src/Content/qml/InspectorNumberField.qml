import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// A labelled number field of the editor's inspectors: the label in a box
// `labelWidth` wide, then a plain 26-high outlined field showing
// `valueText`. Return or leaving the field emits committed(text) when the
// text was edited; the field then shows `valueText` again (the new value,
// or the old one when the text did not read as a number).
RowLayout {
    id: numberRow
    // The label beside the field stays in sight with it above the docked keyboard.
    KeyboardKeep.items: [numberRow]
    property string label
    property string valueText
    property real labelWidth: 60
    property string fieldName
    signal committed(string text)

    spacing: 8

    Text {
        Layout.preferredWidth: numberRow.labelWidth
        text: numberRow.label
        textFormat: Text.PlainText
        font: Fonts.brand(12, Font.Normal)
        color: AppTheme.textSecondary
        elide: Text.ElideRight
    }
    TextField {
        id: field
        property bool edited: false
        objectName: numberRow.fieldName
        // A width of its own that no value changes: a new value (a drag
        // step) then lays out this field alone, not the column around it.
        implicitWidth: 60
        Layout.fillWidth: true
        Layout.preferredHeight: 26
        leftPadding: 8
        rightPadding: 8
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        text: numberRow.valueText
        font: Fonts.brand(12, Font.Normal)
        color: AppTheme.textPrimary
        selectByMouse: true
        background: Rectangle {
            radius: 6
            color: "transparent"
            border.color: AppTheme.border
            border.width: 1
        }
        onTextEdited: field.edited = true
        onEditingFinished: {
            if (field.edited) {
                field.edited = false
                numberRow.committed(field.text)
            }
            field.text = Qt.binding(() => numberRow.valueText)
        }
    }
}
