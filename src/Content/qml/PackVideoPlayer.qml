import QtQuick
import QtQuick.Controls
import QtMultimedia
import Vorquillane

// PackVideoPlayer(url:): one video of a template pack on black. Its first
// frame shows until the first play; the player itself is made on that play
// and only while the card is on screen (`onScreen`), so a tab of many
// videos holds no players until one is started. Play/pause, a position
// slider and the time. No autoplay, no loop.
Rectangle {
    id: player
    property url url
    property bool onScreen: true
    property bool started: false

    color: "black"
    radius: 10
    clip: true

    RemoteVideoThumbnail {
        objectName: "packVideoPoster"
        anchors.fill: parent
        visible: !playback.active
        url: player.url
        fit: true
    }

    Loader {
        id: playback
        anchors.fill: parent
        active: player.started && player.onScreen
        sourceComponent: Item {
            readonly property alias media: media
            MediaPlayer {
                id: media
                source: player.url
                videoOutput: output
                audioOutput: AudioOutput {}
                Component.onCompleted: media.play()
            }
            VideoOutput {
                id: output
                anchors.fill: parent
            }
        }
    }

    // The controls along the bottom.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 36
        color: Qt.rgba(0, 0, 0, 0.45)

        AbstractButton {
            id: playButton
            objectName: "packVideoPlay"
            readonly property bool playing: playback.item !== null && playback.item.media.playbackState === MediaPlayer.PlayingState
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            background: Item {}
            contentItem: SymbolImage {
                name: playButton.playing ? "pause.fill" : "play.fill"
                size: 14
                color: "white"
            }
            onClicked: {
                if (!player.started) player.started = true
                else if (playback.item === null) return
                else if (playing) playback.item.media.pause()
                else playback.item.media.play()
            }
        }
        Slider {
            id: seek
            objectName: "packVideoSeek"
            anchors.left: playButton.right
            anchors.right: timeLabel.left
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            enabled: playback.item !== null && playback.item.media.seekable
            from: 0
            to: playback.item !== null ? Math.max(1, playback.item.media.duration) : 1
            value: playback.item !== null ? playback.item.media.position : 0
            onMoved: if (playback.item !== null) playback.item.media.position = value
        }
        Text {
            id: timeLabel
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: playback.item !== null ? PackVideoPlayerModel.timeText(playback.item.media.position, playback.item.media.duration)
                                         : PackVideoPlayerModel.timeText(0, 0)
            font: Fonts.brand(11, Font.Medium)
            color: "white"
        }
    }
}
