import QtQuick
import QtQuick.Controls
import Vorquillane

// The live gallery tab of the settings editor as it stands: its titled panel,
// without rows yet.
ScrollView {
    id: tab
    objectName: "eventLiveGallerySettingsTab"
    contentWidth: availableWidth

    MacSettingsPanel {
        width: tab.availableWidth
        navTitle: qsTr("Live Gallery")
        title: qsTr("Live Gallery")
        showPreview: true
    }
}
