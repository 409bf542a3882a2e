import QtQuick
import Vorquillane

// ShapedOverlayPreview(url:): a still overlay stretched over the demo photo,
// in a box of the overlay's own proportions centred in the item (the box
// rule is ShapedOverlayPreviewModel's).
Item {
    id: preview
    property url url

    ShapedOverlayPreviewModel {
        id: shaped
        url: preview.url
        space: Qt.size(preview.width, preview.height)
    }

    BoxLayers {
        id: box
        objectName: "overlayPreviewBox"
        anchors.centerIn: parent
        width: shaped.boxSize.width
        height: shaped.boxSize.height

        Item {
            width: box.width
            height: box.height
            Rectangle {
                anchors.fill: parent
                color: KitColors.previewBackdrop
            }
            Image {
                objectName: "demoPhoto"
                anchors.fill: parent
                visible: status === Image.Ready
                source: shaped.demoPhotoSource
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: Math.max(1, Math.ceil(box.width * Screen.devicePixelRatio))
                sourceSize.height: Math.max(1, Math.ceil(box.height * Screen.devicePixelRatio))
            }
        }
        StretchedImage {
            objectName: "overlayImage"
            width: box.width
            height: box.height
            visible: shaped.hasImage
            image: shaped.image
        }
    }
}
