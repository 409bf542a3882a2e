import QtQuick
import Vorquillane

// AnimatedOverlayPreview(url:): a looping overlay video over the demo photo,
// in a box of the video's own proportions (9 × 16 until they are known)
// centred in the item.
Item {
    id: preview
    property url url
    readonly property url playerSource: animated.playerSource

    AnimatedOverlayPreviewModel {
        id: animated
        url: preview.url
        space: Qt.size(preview.width, preview.height)
    }

    BoxLayers {
        id: box
        objectName: "overlayPreviewBox"
        anchors.centerIn: parent
        width: animated.boxSize.width
        height: animated.boxSize.height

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
                source: animated.demoPhotoSource
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: Math.max(1, Math.ceil(box.width * Screen.devicePixelRatio))
                sourceSize.height: Math.max(1, Math.ceil(box.height * Screen.devicePixelRatio))
            }
        }
        // The looping overlay over the demo photo, stretched to the box.
        Loader {
            id: playerSlot
            objectName: "animatedOverlaySlot"
            width: box.width
            height: box.height
            active: animated.showsPlayer
            sourceComponent: AnimatedOverlayPlayer {
                objectName: "animatedOverlayPlayer"
            }
        }
        Binding {
            target: playerSlot.item
            property: "url"
            value: preview.playerSource
            when: playerSlot.item !== null
        }
    }
}
