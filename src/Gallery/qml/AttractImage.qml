import QtQuick
import Vorquillane

// AttractImage(url:): one photo of the attract screen, filling its tile
// (the tile cuts the overflow) over a white fill at 8 %.
Item {
    id: tile
    property url url

    AttractImageModel {
        id: picture
        url: tile.url
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(1, 1, 1, 0.08)
    }
    AspectFillImage {
        objectName: "attractPicture"
        anchors.fill: parent
        visible: picture.hasImage
        image: picture.image
    }
}
