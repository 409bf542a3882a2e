import QtQuick
import Vorquillane

// A full-width capsule track in EventUI.line, 8 high, filled from the left
// to `fraction` (0…1) in ink, or red when `low`.
Rectangle {
    id: gauge
    property real fraction: 0
    property bool low: false
    width: parent ? parent.width : 0
    height: 8
    radius: 4
    color: EventUI.line
    Rectangle {
        objectName: "gaugeFill"
        width: gauge.width * Math.max(0, Math.min(1, gauge.fraction))
        height: gauge.height
        radius: 4
        visible: width > 0
        color: gauge.low ? Vorquil.red : EventUI.ink
    }
}
