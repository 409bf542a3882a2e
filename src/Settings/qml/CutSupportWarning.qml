import QtQuick
import Vorquillane

// The strip-cut warning: a red triangle and the model's sentence on red at
// 12 %, padded 10; takes no space without a sentence.
Rectangle {
    id: warning
    property string text
    objectName: "cutSupportWarning"
    visible: warning.text.length > 0
    width: parent ? parent.width : 0
    height: visible ? warningRow.implicitHeight + 20 : 0
    radius: 8
    color: Qt.rgba(Vorquil.red.r, Vorquil.red.g, Vorquil.red.b, 0.12)
    Row {
        id: warningRow
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 8
        SymbolImage {
            name: "exclamationmark.triangle.fill"
            size: 13
            color: Vorquil.red
        }
        Text {
            width: parent.width - 21
            text: warning.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(11, Font.Normal)
            color: Vorquil.red
        }
    }
}
