import QtQuick
import Vorquillane

// An animated GIF from a web address, drawn at its first frame's proportions
// inside the space offered (centred); clear until the bytes have arrived.
// `loaded` fires once per download, when the bytes are in.
Item {
    id: view
    property url url
    signal loaded()
    readonly property RemoteGIFViewModel model: gifModel

    RemoteGIFViewModel {
        id: gifModel
        url: view.url
        active: view.visible
        offeredSize: Qt.size(view.width, view.height)
        onLoaded: view.loaded()
    }

    AnimatedGIFView {
        objectName: "remoteGif"
        anchors.centerIn: parent
        width: gifModel.gifSize.width
        height: gifModel.gifSize.height
        visible: gifModel.hasData
        gifData: gifModel.data
        playing: view.visible
    }
}
