import QtQuick
import Vorquillane

// The gate screen shown before the device's assigned window opens.
Item {
    id: view
    property date startAt

    EventNotStartedViewModel {
        id: model
        startAt: view.startAt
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
