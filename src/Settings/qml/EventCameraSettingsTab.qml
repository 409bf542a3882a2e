import QtQuick
import QtQuick.Controls
import Vorquillane

// The camera tab of the settings editor as it stands: its titled panel,
// without rows yet.
ScrollView {
    id: tab
    objectName: "eventCameraSettingsTab"
    contentWidth: availableWidth

    MacSettingsPanel {
        width: tab.availableWidth
        navTitle: qsTr("Camera")
        title: qsTr("Camera")
        showPreview: true
    }
}
