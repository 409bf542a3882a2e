import QtQuick
import QtQuick.Layouts
import Vorquillane

// A switch tile of the action sheet: symbol and title at 14 in ink and the
// Vorquil switch, 12 inside a white rectangle of radius 12.
SheetCard {
    id: tile
    property string tileTitle
    property string tileSymbol
    property bool tileOn
    signal toggled(bool on)

    inset: 12
    radius: 12

    VorquilToggleStyle {

        labelColor: Vorquil.cardInk

        trackOnColor: Vorquil.cardInk
        objectName: "tileToggle"
        Layout.fillWidth: true
        text: tile.tileTitle
        symbol: tile.tileSymbol
        isOn: tile.tileOn
        onToggled: on => tile.toggled(on)
    }
}
