import QtQuick
import QtQuick.Controls
import QtMultimedia
import Vorquillane

// PackVideoPlayer(url:): one video of a template pack on black. Its first
// frame shows until the first play; the player itself is made on that play
// and only while the card is on screen (`shown`), so a tab of many
// videos holds no players until one is started. Play/pause, a position
// slider and the time. No autoplay, no loop.
Rectangle {
    id: player
    objectName: "packVideoPlayer"
    property url url
    // The card is within the visible part of its scroller.
    property bool shown: true
    property bool started: false
    // The loader's item as it is: Qt 6.4 casts an inline component's
    // instance to null.
    readonly property var playback: loader.item
    readonly property MediaPlayer media: playback !== null ? playback.media : null
    // The player's times, read as plain values: Qt 6.4's type information
    // has no qlonglong for them.
    readonly property var times: media

    // The player and its picture, made on the first play.
    component Playback: Item {
        id: playbackRoot
        property url source
        readonly property alias media: media
        MediaPlayer {
            id: media
            source: playbackRoot.source
            videoOutput: output
            audioOutput: AudioOutput {}
            Component.onCompleted: media.play()
        }
        VideoOutput {
            id: output
            anchors.fill: parent
        }
    }

    color: "black"
    radius: 10
    clip: true

    RemoteVideoThumbnail {
        objectName: "packVideoPoster"
        anchors.fill: parent
        visible: !loader.active
        url: player.url
        fit: true
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: player.started && player.shown
        sourceComponent: Playback {}
    }
    Binding {
        target: player.playback
        property: "source"
        value: player.url
        when: player.playback !== null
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
            readonly property bool playing: player.media !== null && player.media.playbackState === MediaPlayer.PlayingState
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
                else if (player.media === null) return
                else if (playing) player.media.pause()
                else player.media.play()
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
            enabled: player.media !== null && player.media.seekable
            from: 0
            to: player.media !== null ? Math.max(1, player.times.duration) : 1
            value: player.media !== null ? player.times.position : 0
            onMoved: if (player.media !== null) player.media.position = value
        }
        Text {
            id: timeLabel
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: player.media !== null ? PackVideoPlayerModel.timeText(player.times.position, player.times.duration)
                                        : PackVideoPlayerModel.timeText(0, 0)
            textFormat: Text.PlainText
            font: Fonts.brand(11, Font.Medium)
            color: "white"
        }
    }
}
