import QtQuick
import Vorquillane

// The gate screen shown once the device's assigned window has closed.
Item {
    id: view

    AccessWindowExpiredViewModel {
        id: model
    }

    PadSubBackdrop {
        anchors.fill: parent
    }

    PadClosedColumn {
        objectName: "gateColumn"
        anchors.centerIn: parent
        width: parent.width
        icon: model.icon
        title: model.title
        subtitle: model.subtitle
        titleSize: model.titleSize
    }
}
