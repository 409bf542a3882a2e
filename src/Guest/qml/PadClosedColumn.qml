import QtQuick
import Vorquillane

// The column of every closed state of the booth's start screen: an icon
// badge, a large title, an optional subtitle and extra content, centred and
// at most 820 points wide with 60 points at each side.
Item {
    id: root
    property string icon
    property string title
    // A text, or null for no subtitle.
    property var subtitle: null
    property real titleSize: 58
    default property alias extra: extraHolder.data

    implicitWidth: 820 + 120
    implicitHeight: stack.implicitHeight

    Column {
        id: stack
        objectName: "padClosedStack"
        width: Math.max(0, Math.min(root.width - 120, 820))
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        Item {
            id: badge
            objectName: "padClosedBadge"
            width: 104
            height: 104
            anchors.horizontalCenter: parent.horizontalCenter

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Brand.white
            }
            EventIconView {
                anchors.centerIn: parent
                name: root.icon
                size: 46
                color: EventUI.ink
                weight: 1.6
            }
            Rectangle {
                objectName: "padClosedRing"
                anchors.centerIn: parent
                width: parent.width + 18
                height: parent.height + 18
                radius: width / 2
                color: "transparent"
                border.color: Qt.rgba(1, 1, 1, 0.14)
                border.width: 9
            }
        }

        Text {
            objectName: "padClosedTitle"
            width: parent.width
            topPadding: 40
            text: root.title
            textFormat: Text.PlainText
            font: Fonts.tracked(Fonts.lexend(root.titleSize, Font.Bold), -1.7)
            color: Brand.white
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.max(1, Math.floor(root.titleSize * 0.6))
        }

        Text {
            objectName: "padClosedSubtitle"
            visible: typeof root.subtitle === "string"
            width: parent.width
            topPadding: 16
            text: visible ? root.subtitle : ""
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.8)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        Item {
            id: extraHolder
            width: parent.width
            height: childrenRect.height
        }
    }
}
