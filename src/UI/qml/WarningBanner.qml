import QtQuick
import Vorquillane

// WarningBanner(message): a notice the service sent beside an accepted
// change, brand 13 in FormLight.text with 10 points of padding on
// AppTheme.gold at 12 % in an 8-point rounded rectangle. It is as wide as
// its text needs within the width it is given, and wraps.
Rectangle {
    id: banner
    property string message
    // The widest the banner may grow (the caller's column).
    property real maximumWidth: 400

    implicitWidth: Math.min(maximumWidth, messageText.implicitWidth + 20)
    implicitHeight: messageText.height + 20
    radius: 8
    color: Qt.rgba(AppTheme.gold.r, AppTheme.gold.g, AppTheme.gold.b, 0.12)

    Text {
        id: messageText
        x: 10
        y: 10
        width: banner.width - 20
        text: banner.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Normal)
        color: FormLight.text
    }
}
