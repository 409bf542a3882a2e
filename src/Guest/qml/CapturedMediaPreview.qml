import QtQuick
import Vorquillane

// One capture inside the frame it is given: a photo as its picture, a GIF
// played from its bytes (or its file), a video playing in a loop from its
// file, each keeping its proportions. `kind` is "photo", "gif" or "video";
// `image` the photo (or the still shown until a clip plays); `gifData` the
// GIF's bytes, `fileURL` the clip's file.
Item {
    id: preview
    property string kind
    property var image
    property url fileURL
    property var gifData
    // Rounded corners of the still (clips drawn without a shader).
    property real radius: 0

    readonly property bool hasGifBytes: preview.kind === "gif" && preview.gifData !== undefined && preview.gifData !== null
    readonly property bool playsGif: preview.kind === "gif" && (gifBytes.ready || gifFile.ready)

    AspectFillImage {
        objectName: "previewStill"
        anchors.fill: parent
        image: preview.image
        radius: preview.radius
        visible: preview.kind === "photo" || (preview.kind === "gif" && !preview.playsGif)
                 || (preview.kind === "video" && !video.showsPicture)
    }

    AnimatedGIFView {
        id: gifBytes
        objectName: "previewGifBytes"
        anchors.fill: parent
        visible: preview.hasGifBytes
        gifData: preview.hasGifBytes ? preview.gifData : new ArrayBuffer(0)
        playing: visible
    }

    AnimatedGIFView {
        id: gifFile
        objectName: "previewGif"
        anchors.fill: parent
        visible: preview.kind === "gif" && !preview.hasGifBytes
        source: visible ? preview.fileURL : ""
        playing: visible
    }

    // The components below read this file's ids; qmllint cannot follow an
    // id into a component that a Loader or Repeater instantiates.
    // qmllint disable unqualified
    // The player keeps the file it was made with; the still shows until its
    // first picture is ready.
    Loader {
        id: video
        objectName: "previewVideo"
        property bool showsPicture: false
        anchors.fill: parent
        active: preview.kind === "video" && String(preview.fileURL) !== ""
        onActiveChanged: video.showsPicture = false
        sourceComponent: LoopingVideoPlayer {
            url: preview.fileURL
            onReady: video.showsPicture = true
        }
    }
    // qmllint enable unqualified
}
