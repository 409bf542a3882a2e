import QtQuick
import Vorquillane

// The printing tab of the settings editor as it stands: its titled panel,
// without rows yet, loaded and saved by its controller.
SettingsTabBody {
    id: tab
    objectName: "eventPrintingSettingsTab"

    MacSettingsPanel {
        width: tab.width
        navTitle: qsTr("Printing")
        title: qsTr("Printing")
        showPreview: true
    }
}
