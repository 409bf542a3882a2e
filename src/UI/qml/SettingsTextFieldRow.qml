import QtQuick
import Vorquillane

// A caption over a one-line text field 54 high on the field surface
// (radius 18), the text padded 18 across. The field shows `text`, the
// caller's value, and emits edited(text) on every keystroke; it keeps no
// copy. The placeholder (Manrope 15 medium in the secondary text colour,
// shrinking to 0.8 of its size before it is cut) shows while the text is
// empty and the placeholder is not, and lets clicks through. A secret
// (a passcode) sets `echoMode` to TextInput.Password: the field then shows
// only masks and keeps the text from the input method's memory.
Column {
    id: row
    // The caption stays in sight with the field above the docked keyboard.
    KeyboardKeep.items: [row]
    property string label
    property string text
    property string placeholder
    property int echoMode: TextInput.Normal
    signal edited(string text)
    // Return pressed in the field.
    signal submitted()

    width: parent ? parent.width : implicitWidth
    spacing: 6

    SettingsFieldLabel {
        width: row.width
        text: row.label
    }
    Item {
        objectName: "textFieldBox"
        width: row.width
        height: 54

        FieldSurface {
            anchors.fill: parent
            requestedRadius: 18
            fallback: SettingsForm.fieldFallback
        }
        Text {
            objectName: "textFieldPlaceholder"
            x: 18
            width: parent.width - 36
            height: parent.height
            visible: SettingsForm.showsFieldPlaceholder(row.text, row.placeholder)
            text: row.placeholder
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: 12
            font: Fonts.brand(15, Font.Medium)
            color: SettingsForm.secondaryText
        }
        TextInput {
            objectName: "textFieldInput"
            x: 18
            width: parent.width - 36
            height: parent.height
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            text: row.text
            echoMode: row.echoMode
            inputMethodHints: row.echoMode === TextInput.Normal ? Qt.ImhNone
                                                                : Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            font: Fonts.brand(15, Font.Medium)
            color: SettingsForm.rowText
            selectionColor: SettingsForm.rowText
            selectedTextColor: "white"
            onTextEdited: row.edited(text)
            onAccepted: row.submitted()
        }
    }
}
