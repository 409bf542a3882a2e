import QtQuick
import QtQuick.Controls
import Vorquillane

// The sharing tab of the settings editor as it stands: its titled panel,
// without rows yet.
ScrollView {
    id: tab
    objectName: "eventSharingSettingsTab"
    contentWidth: availableWidth

    MacSettingsPanel {
        width: tab.availableWidth
        navTitle: qsTr("Sharing")
        title: qsTr("Sharing")
        showPreview: true
    }
}
