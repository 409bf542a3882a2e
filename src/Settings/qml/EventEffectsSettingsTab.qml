import QtQuick
import Vorquillane

// The effects tab of the settings editor as it stands: its titled panel,
// without rows yet, loaded and saved by its controller.
SettingsTabBody {
    id: tab
    objectName: "eventEffectsSettingsTab"

    MacSettingsPanel {
        width: tab.width
        navTitle: qsTr("Effects")
        title: qsTr("Effects")
        showPreview: true
    }
}
