import QtQuick
import Vorquillane

// PadIconCircle(name:): the round white badge, 88 points across, of the
// booth's dark screens, showing the named line icon in EventUI.ink.
Item {
    id: badge
    property string name

    implicitWidth: 88
    implicitHeight: 88

    Rectangle {
        objectName: "iconCircleFill"
        anchors.fill: parent
        radius: width / 2
        color: "white"
    }
    EventIconView {
        anchors.centerIn: parent
        name: badge.name
        size: 40
        color: EventUI.ink
        weight: 1.8
    }
}
