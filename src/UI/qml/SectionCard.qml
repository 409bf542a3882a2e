import QtQuick
import QtQuick.Layouts
import Vorquillane

// SectionCard(title:content:): a titled card grouping controls: the title
// upper-cased (caption font, tracking 0.8, secondary text colour), then the
// content 14 below, leading-aligned; 18 points inside a Brand.surface
// rounded rectangle (radius 14) with a 1-point Brand.border line inside its
// edge. The card spreads to the width its owner gives it.
Rectangle {
    id: card
    property string title
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 36
    implicitWidth: column.implicitWidth + 36
    radius: 14
    color: Brand.surface
    border.color: Brand.border
    border.width: 1

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 18
        spacing: 14

        Text {
            objectName: "sectionCardTitle"
            Layout.fillWidth: true
            text: card.title.toUpperCase()
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Brand.textSecondary
            font: Fonts.tracked(Fonts.brandCaption, 0.8)
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 14
        }
    }
}
