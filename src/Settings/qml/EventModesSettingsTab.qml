import QtQuick
import Vorquillane

// The capture modes tab of the settings editor as it stands: its titled panel,
// without rows yet, loaded and saved by its controller.
SettingsTabBody {
    id: tab
    objectName: "eventModesSettingsTab"

    MacSettingsPanel {
        width: tab.width
        navTitle: qsTr("Modes")
        title: qsTr("Modes")
        showPreview: true
    }
}
