import QtQuick
import QtQuick.Controls
import Vorquillane

// A toolbar pill of the Captures tab: the title on one line (Manrope 13
// bold), 16 across, 40 high, in a capsule; solid: white on ink, else ink
// on clear with a 1-point ink rim. Disabled pills show at 35 %.
AbstractButton {
    id: pill
    property string title
    property bool solid: false

    implicitWidth: implicitContentWidth + 32
    implicitHeight: 40
    hoverEnabled: false
    opacity: enabled ? 1 : 0.35

    background: Rectangle {
        radius: height / 2
        color: pill.solid ? EventUI.ink : "transparent"
        border.width: pill.solid ? 0 : 1
        border.color: EventUI.ink
    }
    contentItem: Text {
        text: pill.title
        textFormat: Text.PlainText
        font: Fonts.brand(13, Font.Bold)
        color: pill.solid ? "white" : EventUI.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
