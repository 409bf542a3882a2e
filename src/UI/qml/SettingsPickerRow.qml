import QtQuick
import Vorquillane

// A caption over a dropdown field: an AppDropdownMenu of the options (id =
// value), the option whose value is `selection` marked. Its trigger is the
// current title (the matching option's title, else the bound text itself;
// Manrope 15 medium, EventUI.ink) and a "chevron.down" at the right, at
// least 8 apart, padded 18 across, 54 high on the field surface (radius 18).
// Choosing a row emits edited(value); the caller writes `selection`. While
// its list is open the row is raised (z 1) so an inline list covers the
// rows below it.
Column {
    id: row
    property string label
    property string selection
    property var options: []
    readonly property bool isOpen: dropdown.isOpen
    signal edited(string value)

    width: parent ? parent.width : implicitWidth
    spacing: 6
    z: isOpen ? 1 : 0

    SettingsOptionsModel {
        id: optionsModel
        options: row.options
        selection: row.selection
        onChosen: value => row.edited(value)
    }

    SettingsFieldLabel {
        width: row.width
        text: row.label
    }
    AppDropdownMenu {
        id: dropdown
        objectName: "pickerDropdown"
        width: row.width
        height: 54
        rows: Array.from(optionsModel.menuRows)
        selectedID: row.selection

        Item {
            width: dropdown.width
            height: 54
            FieldSurface {
                anchors.fill: parent
                requestedRadius: 18
                fallback: SettingsForm.fieldFallback
            }
            Text {
                objectName: "pickerTitle"
                x: 18
                width: parent.width - 36 - 8 - chevron.width
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                maximumLineCount: 1
                text: optionsModel.current
                textFormat: Text.PlainText
                font: Fonts.brand(15, Font.Medium)
                color: EventUI.ink
            }
            SymbolImage {
                id: chevron
                x: parent.width - 18 - width
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: 12
                color: EventUI.ink
            }
        }
    }
}
