import QtQuick
import QtQuick.Layouts
import Vorquillane

// The top of a content hub screen: the title (brand 18 semibold), flexible
// space and the create button, then the explanation (brand 13, secondary),
// 16 apart.
Column {
    id: header
    property string title
    property string buttonTitle
    property string explanation
    signal buttonClicked()

    spacing: 16

    RowLayout {
        width: header.width
        spacing: 8
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: header.title
            elide: Text.ElideRight
            font: Fonts.brand(18, Font.DemiBold)
            color: AppTheme.textPrimary
        }
        ContentPillButton {
            objectName: "contentCreateButton"
            title: header.buttonTitle
            onClicked: header.buttonClicked()
        }
    }
    Text {
        textFormat: Text.PlainText
        width: header.width
        text: header.explanation
        wrapMode: Text.WordWrap
        font: Fonts.brand(13, Font.Normal)
        color: AppTheme.textSecondary
    }
}
