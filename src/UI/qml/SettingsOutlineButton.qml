import QtQuick
import QtQuick.Controls
import Vorquillane

// An outlined capsule button: the title in Lexend 13 semibold, EventUI.ink,
// on one line at its natural width, padded 20 across, 40 high, inside a
// 1-point "#CFCFCF" capsule outline, no fill. A click emits clicked().
AbstractButton {
    id: button
    property string title

    implicitHeight: 40
    leftPadding: 20
    rightPadding: 20
    hoverEnabled: false
    background: Rectangle {
        radius: height / 2
        color: "transparent"
        border.color: SettingsForm.outline
        border.width: 1
    }
    contentItem: Text {
        text: button.title
        textFormat: Text.PlainText
        font: Fonts.lexend(13, Font.DemiBold)
        color: EventUI.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
    }
}
