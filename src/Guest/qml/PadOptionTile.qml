import QtQuick
import Vorquillane

// A round option of the guest share screens: a white disc with the line
// icon, a white ring 7 wide just outside it, and the title in capitals
// below, 14 apart. Small: disc 80, icon 33, title 12 tracked 1.0, 96 wide;
// large: 92, 38, 14 tracked 1.4, 130 wide. While `busy` the disc shows the
// spinner instead of the icon. A tap emits action() unless disabled.
Item {
    id: tile
    property string iconName
    property string title
    property bool large: false
    property bool busy: false
    signal action()

    readonly property real disc: tile.large ? 92 : 80
    width: tile.large ? 130 : 96
    height: column.height
    opacity: tile.enabled ? 1 : 0.5

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: tile.action()
    }

    Column {
        id: column
        width: parent.width
        spacing: 14

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: tile.disc
            height: tile.disc
            Rectangle {
                objectName: "tileRing"
                anchors.centerIn: parent
                width: tile.disc + 14
                height: width
                radius: width / 2
                color: "transparent"
                border.color: Qt.rgba(1, 1, 1, 0.14)
                border.width: 7
            }
            Rectangle {
                objectName: "tileDisc"
                anchors.fill: parent
                radius: width / 2
                color: "white"
            }
            EventIconView {
                anchors.centerIn: parent
                visible: !tile.busy
                name: tile.iconName
                size: tile.large ? 38 : 33
                color: EventUI.ink
                weight: 1.7
            }
            BrandSpinner {
                objectName: "tileSpinner"
                anchors.centerIn: parent
                visible: tile.busy
                color: EventUI.ink
                size: 46
                lineWidth: 5
            }
        }
        Text {
            objectName: "tileTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.title.toUpperCase()
            textFormat: Text.PlainText
            font: Fonts.tracked(Fonts.lexend(tile.large ? 14 : 12, Font.DemiBold), tile.large ? 1.4 : 1.0)
            color: "white"
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor((tile.large ? 14 : 12) * 0.7)
            elide: Text.ElideRight
        }
    }
}
