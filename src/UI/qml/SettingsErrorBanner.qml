import QtQuick
import Vorquillane

// A red message strip across the form: the message in Manrope 13 medium,
// Vorquil.red, padded 14 across and 10 down, on the same red at 10 % in a
// box of radius 10. No icon, no close button: the caller shows it while its
// error text is set.
Rectangle {
    id: banner
    property string message

    width: parent ? parent.width : implicitWidth
    implicitWidth: messageText.implicitWidth + 28
    implicitHeight: messageText.implicitHeight + 20
    radius: 10
    color: Qt.rgba(Vorquil.red.r, Vorquil.red.g, Vorquil.red.b, 0.1)

    Text {
        id: messageText
        objectName: "errorBannerText"
        x: 14
        y: 10
        width: banner.width - 28
        text: banner.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Medium)
        color: Vorquil.red
    }
}
