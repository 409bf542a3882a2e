import QtQuick
import Vorquillane

// The printing tab's outlined capsule: the title in Lexend 13 semibold,
// padded 18 across, exactly `buttonHeight` high, a 1-point "#CFCFCF"
// outline. A tap emits activated().
Rectangle {
    id: outline
    property string title
    property real buttonHeight: 40
    signal activated()
    implicitWidth: outlineLabel.implicitWidth + 36
    implicitHeight: outline.buttonHeight
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: "transparent"
    border.width: 1
    border.color: SettingsForm.outline
    opacity: outline.enabled ? 1 : 0.4
    Text {
        id: outlineLabel
        anchors.centerIn: parent
        text: outline.title
        textFormat: Text.PlainText
        font: Fonts.lexend(13, Font.DemiBold)
        color: EventUI.ink
    }
    TapHandler {
        onTapped: outline.activated()
    }
}
