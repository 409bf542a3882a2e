import QtQuick
import Vorquillane

// VideoFrameThumbnail(url:): the video's still at 0.5 s covering the box,
// proportions kept; clear until it is there and when it cannot be had.
Item {
    id: view
    property url url

    VideoFrameThumbnailModel {
        id: thumbnail
        url: view.url
    }

    AspectFillImage {
        objectName: "videoFrameStill"
        anchors.fill: parent
        visible: thumbnail.hasImage
        image: thumbnail.image
    }
}
