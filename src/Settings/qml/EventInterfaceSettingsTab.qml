import QtQuick
import QtQuick.Controls
import Vorquillane

// The interface tab of the settings editor as it stands: its titled panel,
// without rows yet.
ScrollView {
    id: tab
    objectName: "eventInterfaceSettingsTab"
    contentWidth: availableWidth

    MacSettingsPanel {
        width: tab.availableWidth
        navTitle: qsTr("Interface")
        title: qsTr("Interface")
        showPreview: true
    }
}
