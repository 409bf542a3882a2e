pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The operator's home. Until the shell arrives it lists the account's events
// with a launch button each.
Rectangle {
    id: shell
    objectName: "appShell"
    color: "black"

    property VorquillaneApp app

    AppShellModel {
        id: shellModel
        app: shell.app
    }
    Component.onCompleted: shellModel.shown()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 16

        Label {
            text: "Events"
            color: "white"
            font.pixelSize: 28
            font.bold: true
        }
        ListView {
            objectName: "eventsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
            clip: true
            model: shell.app && shell.app.eventStore ? shell.app.eventStore.eventList : []
            delegate: RowLayout {
                id: row
                required property var modelData
                required property int index
                width: ListView.view.width
                Label {
                    Layout.fillWidth: true
                    text: row.modelData.name
                    color: "white"
                    font.pixelSize: 18
                }
                Button {
                    text: "Launch"
                    onClicked: shellModel.launch(row.index)
                }
            }
        }
    }
}
