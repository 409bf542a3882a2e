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
        Item {
            anchors.fill: parent
            MediaPlayer {
                id: videoPlayer
                source: screenModel.videoSource
                loops: screenModel.videoLoops
                videoOutput: videoSurface
                audioOutput: AudioOutput {
                    muted: screenModel.videoMuted
                }
                onMediaStatusChanged: {
                    if (videoPlayer.mediaStatus === MediaPlayer.EndOfMedia)
                        screenModel.videoEnded()
                }
                Component.onCompleted: videoPlayer.play()
            }
            VideoOutput {
                id: videoSurface
                anchors.fill: parent
                fillMode: VideoOutput.PreserveAspectCrop
            }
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
