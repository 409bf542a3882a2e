import QtQuick
import Vorquillane

// A sub-screen's title over its subtitle. The title is Lexend bold at `size`,
// white, on one line: when it does not fit the width it shrinks down to
// `minimumScale` of its size, then is cut short with an ellipsis. The
// subtitle wraps, medium weight, white at 0.8, in a box at most
// `subtitleMaxWidth` wide (unbounded when 0) placed at the leading edge or
// centred. Lines follow `alignment`: leading (Qt.AlignLeft) or centred.
Item {
    id: head
    property string title
    property string subtitle
    property real size: 40
    property int alignment: Qt.AlignHCenter
    property real spacing: 12
    property real tracking: -1.3
    property real minimumScale: 0.7
    property real subtitleSize: 19
    property real subtitleMaxWidth: 0

    readonly property int lineAlignment: head.alignment === Qt.AlignLeft ? Text.AlignLeft : Text.AlignHCenter

    implicitWidth: Math.max(titleText.implicitWidth, subtitleText.implicitWidth)
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: head.width
        spacing: head.spacing

        Text {
            id: titleText
            objectName: "headTitle"
            width: parent.width
            text: head.title
            textFormat: Text.PlainText
            font: Fonts.tracked(Fonts.lexend(head.size, Font.Bold), head.tracking)
            color: "white"
            horizontalAlignment: head.lineAlignment
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.ceil(head.size * head.minimumScale)
            elide: Text.ElideRight
        }
        Text {
            id: subtitleText
            objectName: "headSubtitle"
            width: head.subtitleMaxWidth > 0 ? Math.min(parent.width, head.subtitleMaxWidth) : parent.width
            x: head.alignment === Qt.AlignLeft ? 0 : (parent.width - width) / 2
            text: head.subtitle
            textFormat: Text.PlainText
            font.pixelSize: head.subtitleSize
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.8)
            horizontalAlignment: head.lineAlignment
            wrapMode: Text.WordWrap
        }
    }
}
