import QtQuick
import Vorquillane

// A web picture decoded to a small size (its longer side `maxPixel` pixels)
// and fitted into or filling the space offered; a grey placeholder at 20 %
// until it is ready.
//
// Given the plain colour it lies on (`backdrop`), the placeholder is painted
// as that grey already laid over it, opaque: the software renderer then
// fills it in one pass on the GUI thread, where a translucent fill of a
// hundred rows or more is split over Qt's thread pool and waited for.
Item {
    id: view
    property url url
    property real maxPixel: 120
    property alias contentMode: imageModel.contentMode
    // When filling: the place's device pixels the picture is made at, off
    // the GUI thread, so no frame resamples it (empty: as decoded).
    property alias fillPixels: imageModel.fillPixels
    property color backdrop: "transparent"
    readonly property DownsampledRemoteImageModel model: imageModel
    clip: true

    DownsampledRemoteImageModel {
        id: imageModel
        maxPixel: view.maxPixel
        url: view.url
        offeredSize: Qt.size(view.width, view.height)
    }

    Rectangle {
        objectName: "downsampledPlaceholder"
        anchors.fill: parent
        visible: !imageModel.hasImage
        readonly property bool onBackdrop: view.backdrop.a === 1
        // On a backdrop: "grey" at 20 % laid over it.
        color: onBackdrop ? Qt.tint(view.backdrop, KitColors.placeholderTint) : "grey"
        opacity: onBackdrop ? 1 : 0.2
    }

    AspectFillImage {
        objectName: "downsampledImage"
        anchors.centerIn: parent
        width: imageModel.shownSize.width
        height: imageModel.shownSize.height
        visible: imageModel.hasImage
        image: imageModel.image
    }
}
