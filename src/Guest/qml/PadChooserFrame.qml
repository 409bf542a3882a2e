import QtQuick
import QtQuick.Templates as T
import Vorquillane

// The frame of the AI style and background choosers over the live picture:
// a dimming gradient, the title 66 points down, the glass back button 32 in
// from the top left, and a white sheet on the bottom edge (top corners
// rounded 36, a grabber, then one sideways-scrolling row of cards, 22 apart,
// padded 36 at the sides, 34 above and 28 below; a short row sits centred).
// The cards are the frame's children: they go into the row.
Item {
    id: frame
    default property alias cards: row.data
    property string title
    property real titleSize: 40
    // One line shrinking to 80 % with 180 points at each side, or free lines.
    property bool titleOneLine: false
    property real cardHeight: 300
    signal back()

    Rectangle {
        objectName: "dimming"
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.4) }
            GradientStop { position: 0.5; color: "transparent" }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "chooserTitle"
        x: frame.titleOneLine ? 180 : (frame.width - width) / 2
        y: 66
        width: frame.titleOneLine ? Math.max(0, frame.width - 360) : Math.min(implicitWidth, frame.width)
        text: frame.title
        color: "white"
        font: Fonts.tracked(Fonts.lexend(frame.titleSize, Font.Bold), -1)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: frame.titleOneLine ? Text.NoWrap : Text.WordWrap
        maximumLineCount: frame.titleOneLine ? 1 : 1000
        fontSizeMode: frame.titleOneLine ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: Math.round(frame.titleSize * 0.8)
        elide: frame.titleOneLine ? Text.ElideRight : Text.ElideNone
    }

    T.AbstractButton {
        objectName: "backButton"
        x: 32
        y: 32
        implicitWidth: 56
        implicitHeight: 56
        Accessible.name: qsTr("Back")
        onClicked: frame.back()
        contentItem: BoothGlassCircle {
            icon: "back"
        }
    }

    Item {
        id: sheet
        objectName: "chooserSheet"
        anchors.bottom: parent.bottom
        width: frame.width
        height: 22 + 34 + frame.cardHeight + 28

        Rectangle {
            anchors.fill: parent
            radius: 36
            color: "white"
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height - 36
            color: "white"
        }
        Rectangle {
            objectName: "grabber"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            width: 56
            height: 6
            radius: 3
            color: Qt.rgba(0.85, 0.85, 0.85, 1)
        }
        Flickable {
            id: strip
            objectName: "cardStrip"
            y: 22
            width: parent.width
            height: parent.height - 22
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: Math.max(width, row.implicitWidth + 72)
            contentHeight: height
            clip: true

            Row {
                id: row
                objectName: "cardRow"
                x: Math.max(36, (strip.contentWidth - implicitWidth) / 2)
                y: 34
                spacing: 22
            }
        }
    }
}
