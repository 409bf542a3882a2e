import QtQuick
import Vorquillane

// The one selection ring of a row of several capture buttons: it sits on the
// selected button's icon square and glides to a newly selected one in
// 0.25 s. `target` is the selected button's holder (with iconX and iconY in
// the holder's parent); `offset` is that parent's position in the ring's.
Rectangle {
    id: ring
    property Item target: null
    property point offset: Qt.point(0, 0)
    property real side: 148
    // The first placement is not animated; later moves glide.
    property bool placed: false

    visible: target !== null
    width: side
    height: side
    radius: width / 2
    color: "transparent"
    border.color: Qt.rgba(1, 1, 1, 0.6)
    border.width: 6
    x: target ? offset.x + target.x + (target.width - side) / 2 : 0
    y: target ? offset.y + target.y : 0
    onTargetChanged: if (target !== null) placing.start()

    Timer {
        id: placing
        interval: 0
        onTriggered: ring.placed = true
    }
    Behavior on x { enabled: ring.placed; NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
    Behavior on y { enabled: ring.placed; NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
}
