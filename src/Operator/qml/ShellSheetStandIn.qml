import QtQuick
import QtQuick.Controls
import Vorquillane

// A centred white card with a title and a Done button over a dimmed window:
// the place of the shell's web sheets until they are built.
Item {
    id: sheet
    property string title
    signal close

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.4)
        MouseArea {
            anchors.fill: parent
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: Math.min(560, parent.width - 80)
        height: Math.min(420, parent.height - 80)
        radius: 18
        color: "white"
        Text {
            x: 24
            y: 20
            text: sheet.title
            textFormat: Text.PlainText
            font: Fonts.brand(18, Font.Bold)
            color: EventUI.ink
        }
        Button {
            objectName: "sheetDone"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 14
            text: qsTr("Done")
            onClicked: sheet.close()
        }
    }
}
