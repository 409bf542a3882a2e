import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// ToggleRow(title:systemImage:isOn:): a plain row, 10 apart: the symbol
// `systemImage` (14 points in a 20-point frame), the title in the body
// font, a flexible space and the mark ("checkmark.circle.fill" when on,
// "circle" when off, 16 points); symbol and mark are white while on and in
// the secondary text colour while off. A tap anywhere on the row, the space
// included, reports the flipped value through toggled(isOn) and leaves
// `isOn` to the caller's binding, so the row always shows the caller's
// value. No padding or background of its own.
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
        Item {
            implicitWidth: 20
            implicitHeight: 20
            SymbolImage {
                objectName: "toggleRowIcon"
                anchors.centerIn: parent
                name: toggleRow.systemImage
                color: toggleRow.isOn ? Brand.white : Brand.textSecondary
                size: 14
            }
        }
        Text {
            objectName: "toggleRowTitle"
            text: toggleRow.title
            textFormat: Text.PlainText
            color: Brand.white
            font: Fonts.brandBody
            elide: Text.ElideRight
            Layout.maximumWidth: Math.max(0, toggleRow.width - 66)
        }
        Item {
            Layout.fillWidth: true
        }
        SymbolImage {
            objectName: "toggleRowMark"
            name: toggleRow.isOn ? "checkmark.circle.fill" : "circle"
            color: toggleRow.isOn ? Brand.white : Brand.textSecondary
            size: 16
        }
    }
}
