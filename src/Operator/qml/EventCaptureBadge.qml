import QtQuick
import Vorquillane

// The capture count of an event's card or row: the camera icon and the count
// in EventUI.ink on a capsule of `fill`, 12 in at the sides and
// `verticalPadding` above and below.
Rectangle {
    id: badge
    property string countText
    property real verticalPadding: 6
    property color fill: "white"

    implicitWidth: content.implicitWidth + 24
    implicitHeight: content.implicitHeight + 2 * verticalPadding
    radius: height / 2
    color: fill

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        EventIconView {
            anchors.verticalCenter: parent.verticalCenter
            name: "camera"
            size: 15
            color: EventUI.ink
            weight: 1.8
        }
        Text {
            textFormat: Text.PlainText
            objectName: "eventCaptureCount"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.countText
            font: Fonts.brand(13, Font.Bold)
            color: EventUI.ink
        }
    }
}
