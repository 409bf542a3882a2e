import QtQuick
import Vorquillane

// The background media of the closed screens: a looping video or a filling
// image, clipped to the window. Nothing for an empty source.
Item {
    id: layer
    property url source
    property bool isVideo: false
    clip: true

    Loader {
        anchors.fill: parent
        active: layer.source.toString() !== ""
        sourceComponent: layer.isVideo ? videoLayer : imageLayer
    }
    Component {
        id: videoLayer
        LoopingVideoBackground { url: layer.source }
    }
    Component {
        id: imageLayer
        FullScreenRemoteImage { url: layer.source; contain: false }
    }
}
