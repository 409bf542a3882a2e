import QtQuick
import Vorquillane

// TemplateFontText(text:family:weight:size:): a print template's text in the
// template's font, drawn in the system font until that font is registered.
// The text is shown exactly as passed.
Text {
    id: root
    // The template family name ("" when the element names none).
    property string family: ""
    // The element's CSS numeric weight (undefined when it has none).
    property var weight
    // The point size, already scaled by the caller.
    property real size: 17

    TemplateFontTextModel {
        id: fonts
        family: root.family
        weight: root.weight
        size: root.size
    }

    font: fonts.font
    textFormat: Text.PlainText
}
