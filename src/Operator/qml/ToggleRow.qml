import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// ToggleRow(title:systemImage:isOn:): a plain row of the symbol
// `systemImage`, the title and an on/off mark ("checkmark.circle.fill" when
// on, "circle" when off). A tap anywhere on the row reports the flipped value
// through toggled(isOn) and leaves `isOn` to the caller's binding, so the row
// always shows the caller's value.
AbstractButton {
    id: toggleRow
    property string title
    property string systemImage
    property bool isOn: false
    signal toggled(bool isOn)

    implicitWidth: contentItem.implicitWidth
    implicitHeight: Math.max(contentItem.implicitHeight, 28)
    padding: 0
    hoverEnabled: false
    opacity: enabled ? 1 : 0.4
    onClicked: toggleRow.toggled(!toggleRow.isOn)

    background: Item {}
    contentItem: RowLayout {
        spacing: 10
        SymbolImage {
            name: toggleRow.systemImage
            color: Brand.white
            size: 16
        }
        Text {
            Layout.fillWidth: true
            text: toggleRow.title
            textFormat: Text.PlainText
            color: Brand.white
            font: Fonts.brandBody
            elide: Text.ElideRight
        }
        SymbolImage {
            objectName: "toggleRowMark"
            name: toggleRow.isOn ? "checkmark.circle.fill" : "circle"
            color: toggleRow.isOn ? Brand.white : Brand.textSecondary
            size: 18
        }
    }
}
