import QtQuick
import QtQuick.Controls
import Vorquillane

// FormTextField(placeholder:text:): the event sheets' single-line field,
// brand 16 in FormLight.text, 18 points in from each side, 54 high, on white
// in a 16-point rounded rectangle with a 1-point "#CFCFCF" border. The
// caller owns the text: edits arrive through edited(text). The placeholder is
// plain text, drawn only while the field is empty.
TextField {
    id: field
    property string placeholder
    signal edited(string text)

    implicitHeight: 54
    leftPadding: 18
    rightPadding: 18
    font: Fonts.brand(16, Font.Normal)
    color: FormLight.text
    selectByMouse: true
    verticalAlignment: TextInput.AlignVCenter
    placeholderText: ""
    onTextEdited: field.edited(field.text)

    background: Rectangle {
        radius: 16
        color: "white"
        border.width: 1
        border.color: SettingsForm.outline
    }

    Text {
        objectName: "formTextFieldPlaceholder"
        visible: field.text.length === 0 && !field.preeditText
        anchors.fill: parent
        anchors.leftMargin: field.leftPadding
        anchors.rightMargin: field.rightPadding
        verticalAlignment: Text.AlignVCenter
        text: field.placeholder
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: field.font
        color: FormLight.textSecondary
    }
}
