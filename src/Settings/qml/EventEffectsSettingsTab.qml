import QtQuick
import QtQuick.Controls
import Vorquillane

// The effects tab of the settings editor as it stands: its titled panel,
// without rows yet.
ScrollView {
    id: tab
    objectName: "eventEffectsSettingsTab"
    contentWidth: availableWidth

    MacSettingsPanel {
        width: tab.availableWidth
        navTitle: qsTr("Effects")
        title: qsTr("Effects")
        showPreview: true
    }
}
