import QtQuick
import Vorquillane

// The branding tab of the settings editor as it stands: its titled panel,
// without rows yet, loaded and saved by its controller.
SettingsTabBody {
    id: tab
    objectName: "eventBrandingSettingsTab"

    MacSettingsPanel {
        width: tab.width
        navTitle: qsTr("Branding")
        title: qsTr("Branding")
        showPreview: true
    }
}
