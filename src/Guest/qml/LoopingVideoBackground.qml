import QtQuick
import QtMultimedia

// A silent video from an address (no audio output), looping without end and filling its frame
// (cropped). A new address starts a new player.
Item {
    id: view
    property url url

    MediaPlayer {
        id: player
        source: view.url
        loops: MediaPlayer.Infinite
        videoOutput: output
        onSourceChanged: player.play()
        Component.onCompleted: player.play()
    }

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }
}
