import QtQuick
import QtQuick.Controls
import Vorquillane

// The printing tab of the settings editor as it stands: its titled panel,
// without rows yet.
ScrollView {
    id: tab
    objectName: "eventPrintingSettingsTab"
    contentWidth: availableWidth

    MacSettingsPanel {
        width: tab.availableWidth
        navTitle: qsTr("Printing")
        title: qsTr("Printing")
        showPreview: true
    }
}
