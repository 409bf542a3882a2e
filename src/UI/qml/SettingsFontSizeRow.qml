pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorquillane

// A caption over a menu field of font sizes: the bound size as shown
// ("auto" reads "Auto", everything else as it is; Manrope 15 medium, row
// text colour) and a secondary-coloured "chevron.down" at the right, padded
// 18 across, 54 high on the field surface (radius 18). A click opens a menu
// of the sizes under the field; choosing one emits edited(value) and the
// caller writes `selection`.
Column {
    id: row
    property string label
    property string selection
    property var options: SettingsForm.fontSizes
    signal edited(string value)

    width: parent ? parent.width : implicitWidth
    spacing: 6

    SettingsOptionsModel {
        id: sizesModel
        options: SettingsForm.fontSizeOptions(row.options)
        selection: row.selection
    }

    SettingsFieldLabel {
        width: row.width
        text: row.label
    }
    AbstractButton {
        id: field
        objectName: "fontSizeField"
        width: row.width
        height: 54
        padding: 0
        hoverEnabled: false
        onClicked: sizeMenu.open()
        background: FieldSurface {
            requestedRadius: 18
            fallback: SettingsForm.fieldFallback
        }
        contentItem: Item {}

        Text {
            objectName: "fontSizeTitle"
            x: 18
            width: parent.width - 36 - 8 - sizeChevron.width
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            text: SettingsForm.fontSizeTitle(row.selection)
            textFormat: Text.PlainText
            font: Fonts.brand(15, Font.Medium)
            color: SettingsForm.rowText
        }
        SymbolImage {
            id: sizeChevron
            x: parent.width - 18 - width
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 12
            color: SettingsForm.secondaryText
        }

        Menu {
            id: sizeMenu
            objectName: "fontSizeMenu"
            y: field.height + 4
            Repeater {
                model: sizesModel.rows
                delegate: MenuItem {
                    id: sizeItem
                    required property string value
                    required property string title
                    text: title
                    font: Fonts.brand(14, Font.Medium)
                    onTriggered: row.edited(value)
                    // Plain text: the style's own label renders a title that
                    // looks like markup as markup.
                    contentItem: Text {
                        text: sizeItem.text
                        textFormat: Text.PlainText
                        font: sizeItem.font
                        color: sizeItem.palette.windowText
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
