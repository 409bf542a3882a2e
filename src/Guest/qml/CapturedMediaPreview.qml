import QtQuick
import QtMultimedia
import Vorquillane

// One capture inside the frame it is given: a photo as its picture, a GIF
// animated from its file, a video playing in a loop from its file, each
// keeping its proportions. `kind` is "photo", "gif" or "video"; `image` the
// photo (or the still shown until a clip plays); `fileURL` the clip's file.
Item {
    id: preview
    property string kind
    property var image
    property url fileURL
    // Rounded corners of the still (clips drawn without a shader).
    property real radius: 0

    AspectFillImage {
        objectName: "previewStill"
        anchors.fill: parent
        image: preview.image
        radius: preview.radius
        visible: preview.kind === "photo" || (preview.kind === "gif" && !gif.ready)
                 || (preview.kind === "video" && player.playbackState !== MediaPlayer.PlayingState)
    }

    AnimatedGIFView {
        id: gif
        objectName: "previewGif"
        anchors.fill: parent
        visible: preview.kind === "gif"
        source: preview.kind === "gif" ? preview.fileURL : ""
        playing: visible
    }

    MediaPlayer {
        id: player
        source: preview.kind === "video" ? preview.fileURL : ""
        loops: MediaPlayer.Infinite
        videoOutput: output
        onSourceChanged: if (preview.kind === "video") player.play()
    }
    VideoOutput {
        id: output
        objectName: "previewVideo"
        anchors.fill: parent
        visible: preview.kind === "video"
        fillMode: VideoOutput.PreserveAspectFit
    }
}
