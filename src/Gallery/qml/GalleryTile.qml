// Delegates and loaded components here reach their outer ids: Qt 6.4 refuses
// to run this file's Loaders as bound components, so the lint of those
// accesses is off.
// qmllint disable unqualified
import QtQuick
import Qt5Compat.GraphicalEffects
import Vorquillane

// One capture of the gallery grid: a white fill at 10 % with the capture's
// picture over it (a video's first frame, a playing GIF on a station, or
// the still), cut to a rounded square of radius 22, and the kind badge in
// the bottom leading corner. `tapped` fires for a tap anywhere on it.
Item {
    id: tile
    property string pictureKind: "fill"
    property url pictureURL
    property string badge
    signal tapped()

    Item {
        id: frame
        readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software
        anchors.fill: parent
        clip: !frame.masks
        layer.enabled: frame.masks
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: frame.width
                height: frame.height
                radius: 22
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: frame.masks ? 0 : 22
            color: Qt.rgba(1, 1, 1, 0.10)
        }
        Image {
            objectName: "tileImage"
            anchors.fill: parent
            visible: tile.pictureKind === "image" && status === Image.Ready
            source: tile.pictureKind === "image" ? tile.pictureURL : ""
            asynchronous: true
            cache: false
            fillMode: Image.PreserveAspectCrop
            // Decoded at the tile's size, never the capture's.
            sourceSize.width: Math.max(1, Math.ceil(tile.width))
            sourceSize.height: Math.max(1, Math.ceil(tile.height))
        }
        Loader {
            objectName: "tileVideo"
            anchors.fill: parent
            active: tile.pictureKind === "video"
            sourceComponent: RemoteVideoThumbnail {
                url: tile.pictureURL
                fit: false
            }
        }
        Loader {
            objectName: "tileGif"
            anchors.fill: parent
            active: tile.pictureKind === "gif"
            sourceComponent: RemoteGIFView {
                url: tile.pictureURL
                enabled: false
            }
        }
    }

    BoothGlassCapsule {
        objectName: "tileBadge"
        visible: tile.badge !== ""
        x: 10
        y: tile.height - height - 10
        width: badgeText.implicitWidth + 24
        height: 26
        Text {
            id: badgeText
            anchors.centerIn: parent
            text: tile.badge
            textFormat: Text.PlainText
            color: "white"
            font: Fonts.lexend(12, Font.DemiBold)
        }
    }

    TapHandler {
        onTapped: tile.tapped()
    }
}
