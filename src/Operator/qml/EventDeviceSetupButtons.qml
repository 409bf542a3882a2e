// The pushed screens reach this component's ids from their own component.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The device's own setup of one event, as two buttons: "Print Setup…" and
// "Sharing…" push the print setup and sharing settings screens of the event
// onto `navigation`; each screen's close control pops it.
RowLayout {
    id: buttons
    property EventStore store
    property string eventID
    property StackView navigation

    spacing: 8

    SettingsOutlineButton {
        objectName: "printSetupButton"
        title: qsTr("Print Setup…")
        enabled: buttons.navigation !== null && buttons.store !== null
        opacity: enabled ? 1 : 0.5
        onClicked: buttons.navigation.push(printSetup)
    }
    SettingsOutlineButton {
        objectName: "sharingSettingsButton"
        title: qsTr("Sharing…")
        enabled: buttons.navigation !== null && buttons.store !== null
        opacity: enabled ? 1 : 0.5
        onClicked: buttons.navigation.push(sharingSettings)
    }

    Component {
        id: printSetup
        PrintSettingsView {
            store: buttons.store
            eventID: buttons.eventID
            onDone: buttons.navigation.pop()
        }
    }
    Component {
        id: sharingSettings
        SharingSettingsView {
            store: buttons.store
            eventID: buttons.eventID
            onDone: buttons.navigation.pop()
        }
    }
}
