pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorquillane

// The Actions tab of the action sheet: the five guest action tiles and
// "Print automatically".
ColumnLayout {
    id: tab
    required property EventActionSheetViewModel model
    objectName: "actionsTab"
    spacing: 16
    SheetSectionHeader { title: qsTr("Guest Actions") }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: tab.model.sharingTiles
            delegate: SheetTile {
                required property int index
                required property string title
                required property string symbol
                required property bool isOn
                Layout.fillWidth: true
                objectName: "sharingTile" + index
                tileTitle: title
                tileSymbol: symbol
                tileOn: isOn
                onToggled: on => tab.model.setSharingOption(index, on)
            }
        }
    }
    SheetSectionHeader { title: qsTr("Printing") }
    SheetCard {
        Layout.fillWidth: true
        VorquilToggleStyle {
            labelColor: Vorquil.cardInk
            trackOnColor: Vorquil.cardInk
            objectName: "printAutomaticallyToggle"
            Layout.fillWidth: true
            text: qsTr("Print automatically")
            isOn: tab.model.printAutomatically
            onToggled: on => tab.model.setPrintAutomatically(on)
        }
    }
}
