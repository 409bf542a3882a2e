import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// TextInspectorPanel: the selected text's words (written on each
// keystroke), family, size, colour and alignment.
ColumnLayout {
    id: panel
    // The screen hands its inspector model; alone, a blank one shows defaults.
    property TemplateEditorInspectorModel inspector: TemplateEditorInspectorModel {}
    // The font picker's list starts open (previews of the screen).
    property bool fontPickerOpen: false

    spacing: 10

    TextArea {
        id: textArea
        objectName: "fieldText"
        Layout.fillWidth: true
        padding: 8
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        placeholderText: qsTr("Text")
        text: panel.inspector ? panel.inspector.text : ""
        font: Fonts.brand(12, Font.Normal)
        color: AppTheme.textPrimary
        selectByMouse: true
        background: Rectangle {
            radius: 6
            color: "transparent"
            border.color: AppTheme.border
            border.width: 1
        }
        // Only the operator's typing writes (not the value read back).
        onTextChanged: if (textArea.activeFocus && panel.inspector && textArea.text !== panel.inspector.text)
                           panel.inspector.setField("text", textArea.text)
    }
    TemplateFontPicker {
        objectName: "fontPicker"
        Layout.fillWidth: true
        isOpen: panel.fontPickerOpen
        selection: panel.inspector ? panel.inspector.fontFamily : "system"
        entries: panel.inspector ? panel.inspector.fontPicker : null
        onPicked: entry => panel.inspector.setField("fontFamily", entry)
    }
    InspectorNumberField {
        Layout.fillWidth: true
        label: qsTr("Size")
        labelWidth: 50
        fieldName: "fieldSize"
        valueText: panel.inspector ? panel.inspector.fontSizeText : ""
        onCommitted: text => panel.inspector.commitNumber("fontSize", text)
    }
    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: qsTr("Color")
            font: Fonts.brand(12, Font.Normal)
            color: AppTheme.textPrimary
        }
        ColorWell {
            objectName: "textColorWell"
            color: panel.inspector ? panel.inspector.textColor : "black"
            onPicked: picked => panel.inspector.pickTextColor(picked)
        }
    }
    InspectorSegments {
        objectName: "alignSegments"
        Layout.fillWidth: true
        options: [{ value: "left", title: qsTr("Left") }, { value: "center", title: qsTr("Center") },
                  { value: "right", title: qsTr("Right") }]
        selection: panel.inspector ? panel.inspector.align : ""
        onChosen: value => panel.inspector.setField("align", value)
    }
}
