import QtQuick
import Vorquillane

// The line a content hub screen shows for an empty list: brand 13,
// secondary, centred across the width, 40 below the row above.
Text {
    textFormat: Text.PlainText
    topPadding: 40
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    font: Fonts.brand(13, Font.Normal)
    color: AppTheme.textSecondary
}
