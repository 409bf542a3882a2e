import QtQuick
import QtMultimedia

// AnimatedOverlayPlayer(url:): a video played muted (no audio output) in an
// endless loop, from the start at once, stretched to the item; with `fills`
// it fills the item with its proportions kept instead, the overflow cut
// off. The same address again leaves playback alone; a new one starts it
// over. A video that cannot be played leaves the item empty.
Item {
    id: player
    property url url
    property bool fills: false

    clip: player.fills

    MediaPlayer {
        id: media
        source: player.url
        loops: MediaPlayer.Infinite
        videoOutput: output
        onSourceChanged: media.play()
        Component.onCompleted: media.play()
    }

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: player.fills ? VideoOutput.PreserveAspectCrop : VideoOutput.Stretch
    }
}
