import QtQuick
import QtMultimedia

// LoopingVideoPlayer(url:onReady:onAspect:): a video file or address played
// without end, whole and letterboxed, with its sound at the default volume.
// The address it is made with stays: a later `url` changes nothing (a new
// video needs a new player). ready() comes each time the first picture is
// ready to show after a (re)start; aspect(width / height) each time the
// picture's size is known and both sides are above 0; failed() when the
// file cannot be played.
Item {
    id: view
    property url url
    signal ready()
    signal aspect(real ratio)
    signal failed()

    // The address taken when the player was made.
    property url playedURL
    property bool waitingForPicture: true
    Component.onCompleted: view.playedURL = view.url

    // The components below read this file's ids; qmllint cannot follow an
    // id into a component that a Loader or Repeater instantiates.
    // qmllint disable unqualified
    Repeater {
        model: String(view.playedURL) !== "" ? 1 : 0
        Item {
            anchors.fill: parent
            MediaPlayer {
                id: player
                source: view.playedURL
                loops: MediaPlayer.Infinite
                videoOutput: output
                audioOutput: AudioOutput {}
                onMediaStatusChanged: {
                    if (player.mediaStatus === MediaPlayer.LoadingMedia || player.mediaStatus === MediaPlayer.InvalidMedia)
                        view.waitingForPicture = true
                    if (player.mediaStatus === MediaPlayer.InvalidMedia) view.failed()
                }
                Component.onCompleted: player.play()
            }
            VideoOutput {
                id: output
                objectName: "loopingVideoOutput"
                anchors.fill: parent
                fillMode: VideoOutput.PreserveAspectFit
                onSourceRectChanged: {
                    if (output.sourceRect.width > 0 && output.sourceRect.height > 0)
                        view.aspect(output.sourceRect.width / output.sourceRect.height)
                }
            }
            Connections {
                target: output.videoSink
                function onVideoFrameChanged() {
                    if (!view.waitingForPicture) return
                    view.waitingForPicture = false
                    view.ready()
                }
            }
        }
    }
    // qmllint enable unqualified
}
