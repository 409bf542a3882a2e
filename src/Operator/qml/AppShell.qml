pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The operator's home. Until the shell arrives it lists the account's events
// with a settings button (the event settings editor, pushed over the list;
// its back control returns) and a launch button each.
Rectangle {
    id: shell
    objectName: "appShell"
    color: Brand.black

    property VorquillaneApp app

    AppShellModel {
        id: shellModel
        app: shell.app
    }
    Component.onCompleted: shellModel.shown()

    StackView {
        id: stack
        objectName: "shellStack"
        anchors.fill: parent
        initialItem: eventsPage
    }

    Component {
        id: settingsEditor
        EventSettingsView {
            id: editorView
            property string eventId
            model: EventSettingsViewModel {
                app: shell.app
                eventId: editorView.eventId
            }
            onDismiss: stack.pop()
        }
    }

    Component {
        id: eventsPage
        Item {
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 32
                spacing: 16

                Label {
                    text: qsTr("Events")
                    color: Brand.white
                    font: Fonts.brandTitle
                }
                ListView {
                    objectName: "eventsList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 8
                    clip: true
                    model: shell.app && shell.app.eventStore ? shell.app.eventStore.eventList : null
                    delegate: RowLayout {
                        id: row
                        required property string name
                        required property string eventID
                        required property int index
                        width: ListView.view.width
                        Label {
                            objectName: "eventName"
                            Layout.fillWidth: true
                            text: row.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Brand.white
                            font: Fonts.brandHeadline
                        }
                        Button {
                            objectName: "settingsButton"
                            text: qsTr("Settings")
                            onClicked: stack.push(settingsEditor, {"eventId": row.eventID})
                        }
                        EventDeviceSetupButtons {
                            store: shell.app ? shell.app.eventStore : null
                            eventID: row.eventID
                            navigation: stack
                        }
                        Button {
                            objectName: "launchButton"
                            text: qsTr("Launch")
                            onClicked: shellModel.launch(row.index)
                        }
                    }
                }
            }
        }
    }
}
