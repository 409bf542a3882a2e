pragma ComponentBehavior: Bound

import QtQuick

// A soft shadow where the renderer cannot blur: `layers` rounded rectangles
// of one faint black, each `blur / layers` points smaller than the one
// before, so the edge fades over about `blur` points and the middle reaches
// `strength`. It lies under the card it is sized to, `offsetY` down.
Item {
    id: shadow
    property real cornerRadius: 0
    property real blur: 24
    property real offsetY: 0
    property real strength: 0.2
    property int layers: 10

    Repeater {
        model: shadow.layers
        Rectangle {
            id: layer
            required property int index
            readonly property real spread: shadow.blur / 2 - shadow.blur / shadow.layers * layer.index
            x: -layer.spread
            y: shadow.offsetY - layer.spread
            width: shadow.width + 2 * layer.spread
            height: shadow.height + 2 * layer.spread
            radius: Math.max(0, shadow.cornerRadius + layer.spread)
            color: Qt.rgba(0, 0, 0, 1 - Math.pow(1 - shadow.strength, 1 / shadow.layers))
        }
    }
}
