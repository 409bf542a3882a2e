import QtQuick
import Vorquillane

// LibraryThumb(template:strip:overPhoto:videoURL:playing:posterVideo:posterImage:):
// one library design's picture, at the design's proportions fitted into the
// item and centred. LibraryThumbModel decides the layers; this stacks them.
Item {
    id: thumb
    property var templateValue
    property bool strip: false
    property bool overPhoto: false
    property url videoURL
    property bool playing: false
    property url posterVideo
    property url posterImage
    readonly property url playerSource: thumbModel.playerSource

    LibraryThumbModel {
        id: thumbModel
        templateValue: thumb.templateValue
        strip: thumb.strip
        overPhoto: thumb.overPhoto
        videoURL: thumb.videoURL
        playing: thumb.playing
        posterVideo: thumb.posterVideo
        posterImage: thumb.posterImage
        space: Qt.size(thumb.width, thumb.height)
    }

    BoxLayers {
        id: layers
        objectName: "libraryThumbBox"
        anchors.centerIn: parent
        width: thumbModel.boxSize.width
        height: thumbModel.boxSize.height

        Item {
            objectName: "demoPhotoLayer"
            width: layers.width
            height: layers.height
            visible: thumb.overPhoto
            Rectangle {
                anchors.fill: parent
                color: KitColors.previewBackdrop
            }
            Image {
                objectName: "demoPhoto"
                anchors.fill: parent
                visible: status === Image.Ready
                source: thumbModel.demoPhotoSource
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: Math.max(1, Math.ceil(layers.width * Screen.devicePixelRatio))
                sourceSize.height: Math.max(1, Math.ceil(layers.height * Screen.devicePixelRatio))
            }
        }

        Rectangle {
            objectName: "posterVideoLayer"
            width: layers.width
            height: layers.height
            visible: thumbModel.designLayer === "posterVideo"
            color: "black"
            VideoFrameThumbnail {
                anchors.fill: parent
                url: parent.visible ? thumbModel.posterVideoSource : ""
            }
        }

        Rectangle {
            objectName: "posterImageLayer"
            width: layers.width
            height: layers.height
            visible: thumbModel.designLayer === "posterImage"
            color: "black"
            Image {
                objectName: "posterImage"
                anchors.fill: parent
                visible: status === Image.Ready
                source: parent.visible ? thumbModel.posterImageSource : ""
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: Math.max(1, Math.ceil(layers.width * Screen.devicePixelRatio))
                sourceSize.height: Math.max(1, Math.ceil(layers.height * Screen.devicePixelRatio))
            }
        }

        Item {
            objectName: "templateLayer"
            width: layers.width
            height: layers.height
            visible: thumbModel.designLayer === "template"
            clip: true
            TemplateThumbnailView {
                objectName: "libraryTemplate"
                x: 0
                y: 0
                width: layers.width * thumbModel.templateWidthFactor
                height: layers.height
                templateValue: parent.visible ? thumbModel.templateValue : undefined
                previewImageUrls: thumbModel.previewImageUrls
            }
        }

        // The looping overlay, stretched to the box, while it plays.
        Loader {
            id: playerSlot
            objectName: "animatedOverlaySlot"
            width: layers.width
            height: layers.height
            active: thumbModel.showsPlayer
            sourceComponent: AnimatedOverlayPlayer {
                objectName: "animatedOverlayPlayer"
            }
        }
        Binding {
            target: playerSlot.item
            property: "url"
            value: thumb.playerSource
            when: playerSlot.item !== null
        }
    }
}
