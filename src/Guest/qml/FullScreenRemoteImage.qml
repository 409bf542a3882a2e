import QtQuick
import Vorquillane

// An image from a service address across the whole space offered: black
// while it loads and after a failure; once loaded it fills the frame and is
// cropped (`contain` false), or fits inside it with transparent margins
// (`contain` true). Decoded off the GUI thread at the shown size; only
// http(s) addresses are loaded.
Item {
    id: view
    property url url
    property bool contain: false

    FullScreenRemoteImageModel {
        id: model
        url: view.url
    }

    Rectangle {
        objectName: "remoteImagePlaceholder"
        anchors.fill: parent
        color: Brand.black
        visible: image.status !== Image.Ready
    }

    Image {
        id: image
        objectName: "remoteImage"
        anchors.fill: parent
        source: model.source
        asynchronous: true
        cache: true
        smooth: true
        sourceSize.width: Math.max(1, Math.ceil(view.width))
        sourceSize.height: Math.max(1, Math.ceil(view.height))
        fillMode: view.contain ? Image.PreserveAspectFit : Image.PreserveAspectCrop
        clip: !view.contain
    }
}
