import QtQuick
import QtQuick.Controls
import Vorquillane

// A month arrow of WebDateField's calendar: the symbol (13 points, in
// FormLight.text) centred in a 38-point circle outlined by a 1-point
// "#CFCFCF" line, no fill.
AbstractButton {
    id: arrow
    property string symbol

    implicitWidth: 38
    implicitHeight: 38
    padding: 0
    hoverEnabled: false

    background: Rectangle {
        radius: 19
        color: "transparent"
        border.color: SettingsForm.outline
        border.width: 1
    }
    contentItem: Item {
        SymbolImage {
            anchors.centerIn: parent
            name: arrow.symbol
            size: 13
            color: FormLight.text
        }
    }
}
