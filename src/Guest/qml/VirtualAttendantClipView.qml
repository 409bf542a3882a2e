pragma ComponentBehavior: Bound

import QtQuick
import QtMultimedia
import Vorquillane

// VirtualAttendantClipView(videoURL:audioURL:loop:onFinished:): plays one
// clip of the digital host with the addresses it was made with. The video
// fills the view, cut at the edges; a separate audio track plays once beside
// it and mutes the video. Played once (not `loop`), the video's end emits
// finished() once. With no playable address nothing is made or drawn.
Item {
    id: root
    property url videoURL
    property url audioURL
    property bool loop: false
    signal finished()

    VirtualAttendantClipModel {
        id: screenModel
        onFinished: root.finished()
    }

    Component.onCompleted: screenModel.start(root.videoURL, root.audioURL, root.loop)

    Repeater {
        objectName: "clipVideo"
        model: screenModel.playsVideo ? 1 : 0
        VaClipPlayerView {
            objectName: "clipVideoPlayer"
            anchors.fill: parent
            source: screenModel.videoSource
            loops: screenModel.videoLoops
            muted: screenModel.videoMuted
            onEndOfMedia: screenModel.videoEnded()
        }
    }

    Repeater {
        objectName: "clipAudio"
        model: screenModel.playsAudio ? 1 : 0
        Item {
            MediaPlayer {
                id: audioPlayer
                source: screenModel.audioSource
                audioOutput: AudioOutput {}
                Component.onCompleted: audioPlayer.play()
            }
        }
    }
}
