// Delegates and loaded components here reach their outer ids: Qt 6.4 refuses
// to run this file's Loaders as bound components, so the lint of those
// accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// A button whose face is its content and whose tap follows the event's
// gallery button mode: "cloud" opens the event's gallery page in the
// browser, "device" covers the window with a new device gallery of the
// event (through MacFullWindowPresenter; its close control uncovers it),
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
        onDeviceGalleryRequested: {
            MacFullWindowPresenter.present(null)
            MacFullWindowPresenter.present(deviceGallery)
            button.deviceGalleryRequested()
        }
    }

    Component {
        id: deviceGallery
        DeviceGalleryView {
            settings: button.settings
            stationMode: false
            onClose: MacFullWindowPresenter.dismiss()
        }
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
