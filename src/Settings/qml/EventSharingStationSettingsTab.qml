import QtQuick
import QtQuick.Controls
import Vorquillane

// The sharing-station tab of the settings editor as it stands: its titled panel,
// without rows yet.
ScrollView {
    id: tab
    objectName: "eventSharingStationSettingsTab"
    contentWidth: availableWidth

    MacSettingsPanel {
        width: tab.availableWidth
        navTitle: qsTr("Sharing Station")
        title: qsTr("Sharing Station")
        showPreview: true
    }
}
