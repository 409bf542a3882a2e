pragma ComponentBehavior: Bound

import QtQuick
import QtMultimedia
import Vorquillane

// CapturedMediaPreview(media:): the result of a capture at the size it is
// given, keeping the shape of its preview: the still preview, and over it
// the movie of a video result, looping without sound. A GIF shows its first
// frame.
Item {
    id: preview
    property var image
    property url videoURL
    // Whether `videoURL` holds a movie to play.
    property bool playsVideo: false
    property real radius: 0

    AspectFillImage {
        objectName: "previewStill"
        anchors.fill: parent
        radius: preview.radius
        image: preview.image
    }
    Loader {
        anchors.fill: parent
        active: preview.playsVideo
        sourceComponent: Item {
            VideoOutput {
                id: output
                anchors.fill: parent
                fillMode: VideoOutput.PreserveAspectCrop
            }
            MediaPlayer {
                source: preview.videoURL
                videoOutput: output
                loops: MediaPlayer.Infinite
                audioOutput: null
                Component.onCompleted: play()
            }
        }
    }
}
