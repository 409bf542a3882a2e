import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The booth of a launched event. Until the guest screens arrive it shows the
// event's name and the two ways out of the admin menu.
Rectangle {
    id: root
    objectName: "rootView"
    color: "black"

    property BoothSettings settings

    signal exitRequested(bool ending)

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 24

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: root.settings ? root.settings.eventName : ""
            color: "white"
            font.pixelSize: 40
            font.bold: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            Button {
                objectName: "pauseEventButton"
                text: "Pause Event"
                onClicked: root.exitRequested(false)
            }
            Button {
                objectName: "endEventButton"
                text: "End Event"
                onClicked: root.exitRequested(true)
            }
        }
    }
}
