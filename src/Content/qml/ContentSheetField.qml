import QtQuick
import QtQuick.Controls
import Vorquillane

// A labelled one-line field of the content hub's sheets: the label (brand
// 12 semibold, secondary) over a plain field 44 high, the text (brand 14)
// 14 in from the sides, edged by a 1-point border line with radius 8.
// Return does nothing here; edited(text) follows every keystroke.
Column {
    id: field
    property string label
    property string text
    property string placeholder
    signal edited(string text)
    readonly property alias input: input

    spacing: 6

    Text {
        textFormat: Text.PlainText
        text: field.label
        font: Fonts.brand(12, Font.DemiBold)
        color: AppTheme.textSecondary
    }
    TextField {
        id: input
        objectName: "contentSheetInput"
        width: field.width
        height: 44
        leftPadding: 14
        rightPadding: 14
        text: field.text
        font: Fonts.brand(14, Font.Normal)
        color: AppTheme.textPrimary
        selectByMouse: true
        background: Rectangle {
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: AppTheme.border
        }
        onTextEdited: field.edited(text)

        // The placeholder is drawn here as plain text (the control's own
        // would lay a caller's text out as markup).
        Text {
            x: input.leftPadding
            width: input.width - input.leftPadding - input.rightPadding
            height: input.height
            visible: input.text === "" && field.placeholder !== ""
            text: field.placeholder
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            font: input.font
            color: AppTheme.textSecondary
        }
    }
}
