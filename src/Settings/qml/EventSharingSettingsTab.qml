import QtQuick
import Vorquillane

// The sharing tab of the settings editor as it stands: its titled panel,
// without rows yet, loaded and saved by its controller.
SettingsTabBody {
    id: tab
    objectName: "eventSharingSettingsTab"

    MacSettingsPanel {
        width: tab.width
        navTitle: qsTr("Sharing")
        title: qsTr("Sharing")
        showPreview: true
    }
}
