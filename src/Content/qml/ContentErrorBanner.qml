import QtQuick
import Vorquillane

// The error banner of the content hub's screens and sheets: the message as
// it stands (brand 13 medium, AppTheme.danger), 14 in from the sides and 10
// from top and bottom, on the danger colour at 8 % in a box of radius 10, as
// wide as its container. No close control: the caller shows it while its
// error text is set.
Rectangle {
    id: banner
    property string message

    width: parent ? parent.width : implicitWidth
    implicitWidth: messageText.implicitWidth + 28
    implicitHeight: messageText.implicitHeight + 20
    radius: 10
    color: Qt.rgba(AppTheme.danger.r, AppTheme.danger.g, AppTheme.danger.b, 0.08)

    Text {
        id: messageText
        objectName: "contentErrorText"
        x: 14
        y: 10
        width: banner.width - 28
        text: banner.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Medium)
        color: AppTheme.danger
    }
}
