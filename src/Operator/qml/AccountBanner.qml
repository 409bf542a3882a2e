import QtQuick
import Vorquillane

// The account screens' error and success banners: the message in 13 medium
// in the banner colour, 14 in from the sides and 10 from top and bottom, at
// the leading edge across the full width, on the banner colour at 8 % in a
// 10-radius rounded rectangle. `success` picks the colour; nothing else
// differs.
Rectangle {
    id: banner
    property string message
    property bool success: false
    readonly property color tint: banner.success ? AppTheme.success : AppTheme.danger

    implicitHeight: line.implicitHeight + 20
    radius: 10
    color: Qt.rgba(banner.tint.r, banner.tint.g, banner.tint.b, 0.08)

    Text {
        id: line
        objectName: "accountBannerText"
        x: 14
        y: 10
        width: banner.width - 28
        text: banner.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.materialM(13, Font.Medium)
        color: banner.tint
    }
}
