import QtQuick
import Vorquillane

// RetryingRemoteImage(url:placeholder:): a picture from a web address (an
// event's cover), fetched up to three times 0.4 s apart and decoded at the
// size shown, filling the item with its proportions kept (the caller clips
// the overflow). The placeholder, a plain colour unless replaced, shows
// whenever there is no picture.
Item {
    id: view
    property url url
    property Component placeholder: plainPlaceholder
    readonly property RetryingRemoteImageModel model: imageModel

    RetryingRemoteImageModel {
        id: imageModel
        url: view.url
        decodeSize: Qt.size(Math.ceil(view.width * Screen.devicePixelRatio),
                            Math.ceil(view.height * Screen.devicePixelRatio))
    }

    Component {
        id: plainPlaceholder
        Rectangle {
            color: EventUI.soft
        }
    }

    Loader {
        objectName: "retryingPlaceholder"
        anchors.fill: parent
        active: !imageModel.hasImage
        sourceComponent: view.placeholder
    }

    Image {
        objectName: "retryingImage"
        anchors.fill: parent
        visible: imageModel.hasImage
        source: imageModel.source
        fillMode: Image.PreserveAspectCrop
        cache: false
        smooth: true
    }
}
