pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// The background media of the closed screens: a looping video or a filling
// image, clipped to the window, while `hasMedia`.
Item {
    id: mediaLayer
    property url source
    property bool isVideo: false
    property bool hasMedia: false
    clip: true

    Loader {
        anchors.fill: parent
        active: mediaLayer.hasMedia
        sourceComponent: mediaLayer.isVideo ? videoLayer : imageLayer
    }
    Component {
        id: videoLayer
        LoopingVideoBackground { url: mediaLayer.source }
    }
    Component {
        id: imageLayer
        FullScreenRemoteImage { url: mediaLayer.source; contain: false }
    }
}
