import QtQuick
import Vorquillane

// The dashboard's Stats tab, in its least form: an empty panel.
Item {
    objectName: "eventAnalyticsTab"
    property Item leadingAccessory

    Rectangle {
        anchors.fill: parent
        anchors.margins: 32
        anchors.topMargin: 16
        radius: 24
        color: EventUI.soft
    }
}
