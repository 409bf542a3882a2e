import QtQuick
import Vorquillane

// A selectable square of an effect card's grid: the picture (this item's
// content) framed to 120 × 120 points with corners of 18, 3 points of room
// around it, where a 3-point EventUI.ink ring of corner radius 20 is drawn
// when `selected`; under it, 8 apart, the caption on one line in 12.5-point
// semibold, cut short within 126 points. The card decides what a tap does.
Item {
    id: tile
    property bool selected: false
    property string name
    default property alias content: pictureHolder.data

    implicitWidth: 126
    implicitHeight: 126 + 8 + caption.implicitHeight

    Item {
        id: picture
        objectName: "tilePicture"
        x: 3
        y: 3
        width: 120
        height: 120
        clip: true
        Item {
            id: pictureHolder
            anchors.fill: parent
        }
        // The rounded corners, in the panel's white.
        RoundedCornerMask {
            cornerRadius: 18
            maskColor: EventUI.page
        }
    }
    Rectangle {
        objectName: "tileRing"
        visible: tile.selected
        width: 126
        height: 126
        radius: 20
        color: "transparent"
        border.width: 3
        border.color: EventUI.ink
    }
    Text {
        id: caption
        objectName: "tileCaption"
        y: 134
        width: 126
        horizontalAlignment: Text.AlignHCenter
        text: tile.name
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font: Fonts.brand(12.5, Font.DemiBold)
        color: EventUI.ink
    }
}
