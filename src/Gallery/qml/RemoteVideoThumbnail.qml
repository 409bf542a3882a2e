import QtQuick
import Vorquillane

// RemoteVideoThumbnail(url:fit:): the first frame of a video, remote or a
// local file, grabbed off the GUI thread each time the view appears; a
// placeholder (black at 6 % with a video symbol) until it arrives and when
// it cannot be had. The grab stops when the view goes.
Item {
    id: view
    property url url
    property bool fit: false

    RemoteVideoThumbnailModel {
        id: thumbnail
        url: view.url
    }

    Rectangle {
        objectName: "videoPlaceholder"
        anchors.fill: parent
        visible: !thumbnail.hasImage
        color: Qt.rgba(0, 0, 0, 0.06)
        SymbolImage {
            anchors.centerIn: parent
            name: "video.fill"
            size: 22
            color: Qt.rgba(0, 0, 0, 0.30)
        }
    }
    AspectFillImage {
        objectName: "videoFrame"
        anchors.fill: parent
        visible: thumbnail.hasImage
        image: thumbnail.image
        fit: view.fit
    }
}
