import QtQuick

// One of the booth root's two screen places: it fades its screen in when
// shown and out when not, and drops the screen once it is invisible.
Loader {
    id: slot
    property bool shown: false
    property int fadeDuration: 350

    anchors.fill: parent
    active: shown || opacity > 0
    opacity: shown ? 1 : 0
    z: shown ? 1 : 0
    enabled: shown
    onActiveChanged: if (!active) slot.sourceComponent = null
    Behavior on opacity {
        NumberAnimation { duration: slot.fadeDuration; easing.type: Easing.InOutQuad }
    }
}
