import QtQuick
import QtQuick.Layouts
import Vorquillane

// A section of the capture settings screen: its label in capitals (caption
// font, tracking 0.8, secondary text colour), then the content
// `labelSpacing` below.
ColumnLayout {
    id: section
    property string title
    property real labelSpacing: 8
    default property alias content: body.data

    Layout.fillWidth: true
    spacing: section.labelSpacing

    Text {
        objectName: "captureSectionLabel"
        text: section.title.toUpperCase()
        textFormat: Text.PlainText
        color: Brand.textSecondary
        font: Fonts.tracked(Fonts.brandCaption, 0.8)
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        spacing: 10
    }
}
