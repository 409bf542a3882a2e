import QtQuick
import Vorquillane

// The sharing-station tab of the settings editor as it stands: its titled panel,
// without rows yet, loaded and saved by its controller.
SettingsTabBody {
    id: tab
    objectName: "eventSharingStationSettingsTab"

    MacSettingsPanel {
        width: tab.width
        navTitle: qsTr("Sharing Station")
        title: qsTr("Sharing Station")
        showPreview: true
    }
}
