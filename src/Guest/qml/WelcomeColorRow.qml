import QtQuick
import QtQuick.Layouts
import Vorquillane

// One colour row of the welcome editor's panels: the title in Font.brandBody,
// Brand.white; flexible space; a colour well on `color`; the hex readout
// (system monospaced 12, Brand.textSecondary, left-aligned in 64 points).
// The caller decides the readout; a picked colour is reported by picked().
RowLayout {
    id: colorRow
    property string title
    property color color: "white"
    property string readout
    signal picked(color color)

    Text {
        text: colorRow.title
        textFormat: Text.PlainText
        color: Brand.white
        font: Fonts.brandBody
    }
    Item {
        Layout.fillWidth: true
    }
    ColorWell {
        objectName: "colorWell"
        color: colorRow.color
        onPicked: chosen => colorRow.picked(chosen)
    }
    Text {
        objectName: "hexReadout"
        Layout.preferredWidth: 64
        text: colorRow.readout
        textFormat: Text.PlainText
        color: Brand.textSecondary
        font: Fonts.systemMonospaced(12, Font.Normal)
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }
}
