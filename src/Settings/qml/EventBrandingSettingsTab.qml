import QtQuick
import QtQuick.Controls
import Vorquillane

// The branding tab of the settings editor as it stands: its titled panel,
// without rows yet.
ScrollView {
    id: tab
    objectName: "eventBrandingSettingsTab"
    contentWidth: availableWidth

    MacSettingsPanel {
        width: tab.availableWidth
        navTitle: qsTr("Branding")
        title: qsTr("Branding")
        showPreview: true
    }
}
