pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The launch flow: "Cancel", the question of what this device does with the
// role picker, the checklist card and "Start Event" at the bottom, which
// covers the window with the system check of the event. Light or dark by
// DeviceIdiom.macLightPalette. started() comes from the system check's
// start, dismissed() from "Cancel".
Rectangle {
    id: flow
    objectName: "launchEventFlow"
    required property LaunchEventFlowViewModel model
    // The application, for the system check.
    property QtObject app
    signal started()
    signal dismissed()

    color: Vorquil.cream

    Connections {
        target: flow.model
        function onStartRequested() { flow.started() }
        function onDismissRequested() { flow.dismissed() }
    }

    // Takes the clicks meant for the screen below.
    MouseArea {
        anchors.fill: parent
    }

    AbstractButton {
        objectName: "cancelButton"
        x: 20
        y: 12
        padding: 0
        background: Item {}
        contentItem: Text {
            text: qsTr("Cancel")
            textFormat: Text.PlainText
            color: Vorquil.navy
            font: Fonts.vorquil(15, Font.Normal)
        }
        onClicked: flow.model.cancel()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        anchors.topMargin: 44 + 20
        spacing: 20

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("What should this iPad do?")
                textFormat: Text.PlainText
                color: Vorquil.navy
                font: Fonts.vorquilDisplay(18, Font.Bold)
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("You can launch the same event on more than one iPad/iPhone.")
                textFormat: Text.PlainText
                color: Vorquil.inkSoft
                font: Fonts.vorquil(13, Font.Normal)
            }
        }

        PlatformSegmentedPicker {
            objectName: "rolePicker"
            Layout.fillWidth: true
            light: DeviceIdiom.macLightPalette
            titles: flow.model.roleTitles
            currentIndex: flow.model.role
            onActivated: index => flow.model.role = index
        }

        Rectangle {
            objectName: "checklistCard"
            Layout.fillWidth: true
            implicitHeight: checklistColumn.implicitHeight + 32
            radius: 16
            color: "white"
            ColumnLayout {
                id: checklistColumn
                anchors.fill: parent
                anchors.margins: 16
                spacing: 10
                Text {
                    text: qsTr("Checklist")
                    textFormat: Text.PlainText
                    color: Vorquil.inkSoft
                    font: Fonts.vorquil(12, Font.DemiBold)
                }
                Repeater {
                    model: flow.model.checklist
                    delegate: ColumnLayout {
                        id: checkRow
                        required property int index
                        required property string title
                        required property string value
                        required property bool ok
                        objectName: "checklistRow" + checkRow.index
                        Layout.fillWidth: true
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 10
                            Layout.bottomMargin: 10
                            Text {
                                Layout.fillWidth: true
                                text: checkRow.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                // The card is white in both palettes.
                                color: Vorquil.cardInk
                                font: Fonts.vorquil(14, Font.Normal)
                            }
                            Text {
                                objectName: "checklistValue"
                                text: checkRow.value
                                textFormat: Text.PlainText
                                color: checkRow.ok ? Vorquil.green : Vorquil.red
                                font: Fonts.vorquil(13, Font.DemiBold)
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Qt.rgba(0, 0, 0, 0.1)
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        LaunchCapsuleButton {
            objectName: "startEventButton"
            Layout.fillWidth: true
            text: qsTr("Start Event")
            fontSize: 16
            inset: 15
            onClicked: flow.model.startEvent()
        }
    }

    MacFullWindowCover {
        objectName: "systemCheckCover"
        anchors.fill: parent
        z: 5
        coversWindow: true
        isPresented: flow.model.isShowingSystemCheck
        overlay: Component {
            SystemCheckView {
                app: flow.app
                eventId: flow.model.eventID
                eventName: flow.model.eventName
                boothType: flow.model.boothType
                onNext: flow.model.systemCheckNext()
                onClose: flow.model.systemCheckClose()
            }
        }
    }
}
