import QtQuick
import Vorquillane

// The interface tab of the settings editor as it stands: its titled panel,
// without rows yet, loaded and saved by its controller.
SettingsTabBody {
    id: tab
    objectName: "eventInterfaceSettingsTab"

    MacSettingsPanel {
        width: tab.width
        navTitle: qsTr("Interface")
        title: qsTr("Interface")
        showPreview: true
    }
}
