import QtQuick
import Vorquillane

// The "Add attract screen" menu of the attract screen section: its title
// ("Uploading…" while a design goes up, when it cannot open) and, while
// open, its three entries as a plain column of buttons. Every action is
// the model's.
Column {
    id: menu
    property EventInterfaceSettingsTabModel tabModel
    signal uploadRequested()

    spacing: 8

    SettingsOutlineButton {
        objectName: "attractMenuButton"
        title: menu.tabModel.attractMenuTitle
        enabled: !menu.tabModel.attractUploading
        opacity: enabled ? 1 : 0.5
        onClicked: menu.tabModel.attractMenuOpen = !menu.tabModel.attractMenuOpen
    }
    Column {
        objectName: "attractMenuEntries"
        visible: menu.tabModel.attractMenuOpen
        spacing: 6
        SettingsOutlineButton {
            objectName: "attractMenuChoose"
            title: qsTr("Choose a template")
            onClicked: menu.tabModel.chooseTemplate()
        }
        SettingsOutlineButton {
            objectName: "attractMenuCreate"
            title: qsTr("Create a new template")
            onClicked: menu.tabModel.createNewTemplate()
        }
        SettingsOutlineButton {
            objectName: "attractMenuUpload"
            title: qsTr("Upload a design")
            onClicked: {
                menu.tabModel.attractMenuOpen = false
                menu.uploadRequested()
            }
        }
    }
}
