pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// An event's dashboard in its least form: back, the event's name,
// "Start event", which starts the event's live session and launches its
// booth, and "Settings", which pushes the event's settings editor.
Rectangle {
    id: dashboard
    objectName: "eventDashboardView"
    color: EventUI.page

    property VorquillaneApp app
    property AppShellModel shellModel
    // The event's local id, looked up in the event store.
    property string eventId
    signal dismiss

    ColumnLayout {
        x: 32
        y: 24
        width: dashboard.width - 64
        spacing: 20

        Button {
            objectName: "dashboardBack"
            text: qsTr("Back")
            onClicked: dashboard.dismiss()
        }
        Text {
            objectName: "dashboardEventName"
            Layout.fillWidth: true
            text: dashboard.shellModel ? dashboard.shellModel.eventName(dashboard.eventId) : ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Fonts.tracked(Fonts.lexend(36, Font.Bold), -1)
            color: EventUI.ink
        }
        RowLayout {
            spacing: 12
            Button {
                objectName: "startEventButton"
                text: qsTr("Start event")
                onClicked: if (dashboard.shellModel) dashboard.shellModel.startEvent(dashboard.eventId)
            }
            Button {
                objectName: "settingsButton"
                text: qsTr("Settings")
                enabled: dashboard.StackView.view !== null
                onClicked: dashboard.StackView.view.push(settingsEditor, {"eventId": dashboard.eventId})
            }
        }
    }

    Component {
        id: settingsEditor
        EventSettingsView {
            id: editorView
            property string eventId
            model: EventSettingsViewModel {
                app: dashboard.app
                eventId: editorView.eventId
            }
            onDismiss: editorView.StackView.view.pop()
        }
    }
}
