import QtQuick
import Vorquillane

// A button whose face is its content and whose tap follows the event's
// gallery button mode: "cloud" opens the event's gallery page in the
// browser, "device" asks for the device gallery (deviceGalleryRequested),
// anything else does nothing.
Item {
    id: button
    property BoothSettings settings
    default property alias label: holder.data

    signal deviceGalleryRequested()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    GalleryLaunchButtonModel {
        id: model
        settings: button.settings
        onDeviceGalleryRequested: button.deviceGalleryRequested()
    }

    Item {
        id: holder
        anchors.fill: parent
    }
    MouseArea {
        objectName: "galleryLaunchArea"
        anchors.fill: parent
        onClicked: model.tap()
    }
}
