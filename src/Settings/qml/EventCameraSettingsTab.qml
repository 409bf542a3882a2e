import QtQuick
import Vorquillane

// The camera tab of the settings editor as it stands: its titled panel,
// without rows yet, loaded and saved by its controller.
SettingsTabBody {
    id: tab
    objectName: "eventCameraSettingsTab"

    MacSettingsPanel {
        width: tab.width
        navTitle: qsTr("Camera")
        title: qsTr("Camera")
        showPreview: true
    }
}
