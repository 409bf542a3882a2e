pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// A card's actions: the "ellipsis" symbol in a 28-point square, opening a
// menu of the given entries (titles; a "Delete" entry is drawn as
// destructive). triggered(title) names the chosen entry.
AbstractButton {
    id: button
    property var entries: [qsTr("Delete")]
    signal triggered(string title)

    implicitWidth: 28
    implicitHeight: 28
    hoverEnabled: false
    Accessible.name: qsTr("Actions")
    contentItem: Item {
        SymbolImage {
            anchors.centerIn: parent
            name: "ellipsis"
            size: 16
            color: AppTheme.textSecondary
        }
    }
    onClicked: menu.popup(button, 0, button.height)

    Menu {
        id: menu
        Repeater {
            model: button.entries
            delegate: MenuItem {
                required property string modelData
                text: modelData
                palette.windowText: modelData === qsTr("Delete") ? AppTheme.danger : AppTheme.textPrimary
                onTriggered: button.triggered(modelData)
            }
        }
    }
}
