import QtQuick
import QtQuick.Controls
import Vorquillane

// The capture modes tab of the settings editor as it stands: its titled panel,
// without rows yet.
ScrollView {
    id: tab
    objectName: "eventModesSettingsTab"
    contentWidth: availableWidth

    MacSettingsPanel {
        width: tab.availableWidth
        navTitle: qsTr("Modes")
        title: qsTr("Modes")
        showPreview: true
    }
}
