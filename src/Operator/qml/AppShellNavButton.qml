import QtQuick
import Vorquillane

// One section button of the shell's header: a 16-point template icon and the
// title 8 apart, 20 points of padding each side, 50 high, in a capsule that
// is white when active (black text) and clear with a faint outline otherwise
// (white text at 80 %).
Item {
    id: button
    property string title
    property string icon
    property bool active: false
    signal clicked

    readonly property color foreground: active ? "black" : Qt.rgba(1, 1, 1, 0.8)

    implicitWidth: label.implicitWidth + 40
    implicitHeight: 50

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: button.active ? "white" : "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, button.active ? 0 : 0.25)
    }

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 8
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            sourceSize.width: 32
            sourceSize.height: 32
            source: KitImages.templateSource(button.icon, button.foreground)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            textFormat: Text.PlainText
            font: Fonts.brand(14, Font.DemiBold)
            color: button.foreground
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
