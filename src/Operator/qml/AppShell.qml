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
    color: Brand.black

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
                    objectName: "launchButton"
                    text: qsTr("Launch")
                    onClicked: shellModel.launch(row.index)
                }
            }
        }
    }
}
