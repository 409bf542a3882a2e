import QtQuick
import Vorquillane

// The live gallery tab of the settings editor as it stands: its titled panel,
// without rows yet, loaded and saved by its controller.
SettingsTabBody {
    id: tab
    objectName: "eventLiveGallerySettingsTab"

    MacSettingsPanel {
        width: tab.width
        navTitle: qsTr("Live Gallery")
        title: qsTr("Live Gallery")
        showPreview: true
    }
}
