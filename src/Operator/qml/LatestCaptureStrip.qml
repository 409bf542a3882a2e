pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Window
import Vorquillane

// The latest-captures row: four square tiles, each moved to the column its
// row gives (0.6 s, ease in and out) as the model turns. A tile shows the
// first frame of a bare video or the capture's grid image decoded at tile
// size; until then, and when loading fails, the plain tile. Tiles take no
// input. The model ticks only while the strip is shown.
Item {
    id: strip
    objectName: "latestCaptureStrip"
    property LatestCaptureStripModel model
    readonly property real tile: Math.max(0, (strip.width - 3 * 8) / 4)

    implicitHeight: strip.tile
    clip: true

    // Tiles glide only while the strip turns, not while it is laid out.
    property bool turning: false
    property int shownStart: 0
    readonly property int start: strip.model ? strip.model.start : 0
    onStartChanged: {
        if (strip.start !== strip.shownStart) {
            strip.turning = true
            turnEnd.restart()
        }
        strip.shownStart = strip.start
    }
    Timer {
        id: turnEnd
        interval: 650
        onTriggered: strip.turning = false
    }

    // The carousel ticks only while the strip is shown.
    onVisibleChanged: if (strip.model) strip.model.active = strip.visible
    onModelChanged: if (strip.model) strip.model.active = strip.visible
    Component.onCompleted: if (strip.model) strip.model.active = strip.visible

    Repeater {
        model: strip.model
        delegate: Item {
            id: tileItem
            required property string mediaId
            required property int column
            required property bool shown
            required property string pictureKind
            required property url pictureUrl

            objectName: "captureTile"
            x: tileItem.column * (strip.tile + 8)
            width: strip.tile
            height: strip.tile
            opacity: tileItem.shown ? 1 : 0

            Behavior on x {
                enabled: strip.turning
                NumberAnimation {
                    duration: 600
                    easing.type: Easing.InOutQuad
                }
            }
            Behavior on opacity {
                enabled: strip.turning
                NumberAnimation {
                    duration: 600
                    easing.type: Easing.InOutQuad
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: 14
                color: KitColors.stripPlaceholder
            }
            // The pictures of DownsampledRemoteImage and RemoteVideoThumbnail,
            // drawn with the tile's rounded corners.
            RemoteVideoThumbnailModel {
                id: frame
                url: tileItem.pictureKind === "video" ? tileItem.pictureUrl : ""
            }
            DownsampledRemoteImageModel {
                id: picture
                url: tileItem.pictureKind === "image" ? tileItem.pictureUrl : ""
                maxPixel: Math.ceil(strip.tile * Screen.devicePixelRatio)
                contentMode: DownsampledRemoteImageModel.Fill
                offeredSize: Qt.size(tileItem.width, tileItem.height)
            }
            AspectFillImage {
                objectName: "tileVideo"
                anchors.fill: parent
                visible: tileItem.pictureKind === "video" && frame.hasImage
                image: frame.image
                radius: 14
            }
            AspectFillImage {
                objectName: "tileImage"
                anchors.fill: parent
                visible: tileItem.pictureKind === "image" && picture.hasImage
                image: picture.image
                radius: 14
            }
        }
    }
}
