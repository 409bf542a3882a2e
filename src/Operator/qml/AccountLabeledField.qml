import QtQuick
import QtQuick.Controls
import Vorquillane

// A labelled one-line field of the account screens: the label (12 semibold,
// black at 60 %) over a plain field 6 below it, 44 high, 14 in from either
// side, on white in an 8-radius rounded rectangle with a 1-point "#DEDEE0"
// border. Return does nothing.
Column {
    id: labeled
    property alias label: caption.text
    property alias text: input.text
    property string placeholder
    spacing: 6

    Text {
        id: caption
        font: Fonts.materialM(12, Font.DemiBold)
        color: Qt.rgba(0, 0, 0, 0.6)
        textFormat: Text.PlainText
    }
    TextField {
        id: input
        objectName: "accountLabeledInput"
        width: labeled.width
        implicitHeight: 44
        leftPadding: 14
        rightPadding: 14
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        font: Fonts.materialM(14, Font.Normal)
        color: "black"
        selectByMouse: true
        background: Rectangle {
            radius: 8
            color: "white"
            border.width: 1
            border.color: KitColors.accountLine
        }
        // The title shown while the field is empty, as plain text.
        Text {
            x: input.leftPadding
            width: input.width - input.leftPadding - input.rightPadding
            anchors.verticalCenter: parent.verticalCenter
            visible: input.length === 0
            text: labeled.placeholder
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: input.font
            color: Qt.rgba(0.4, 0.4, 0.4, 1)
        }
    }
}
