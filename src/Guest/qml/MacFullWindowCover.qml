import QtQuick
import Vorquillane

// Lays a guest sub-screen over the whole window: put it last in the
// presenting screen, filling it, with the sub-screen as `overlay`. While
// `isPresented` it builds the overlay on a black backing below the window's
// bottom edge and slides it up (ease-in-out, 0.38 s); when cleared it slides
// it down and lets it go (MacFullWindowCoverModel keeps the states). The
// layer clips to itself, so nothing of the moved view shows outside it. It
// takes clicks and touches only while the overlay is mounted, and the overlay
// itself only while it rests in place.
Item {
    id: cover
    property alias isPresented: coverModel.isPresented
    property Component overlay
    readonly property bool mounted: coverModel.mounted
    readonly property bool shown: coverModel.shown
    // Set: the cover spans the window's whole content area (the window's
    // cover host), not only the screen it is laid on, from its first showing
    // on; it still hides while that screen is hidden. Without a host (a
    // screen shown alone) it stays on its screen.
    property bool coversWindow: false
    // The screen the cover was laid on, once it has moved to the window.
    property Item presenter: null

    clip: true

    MacFullWindowCoverModel {
        id: coverModel
        layerHeight: cover.height
    }
    Component.onCompleted: {
        coverModel.appear()
        cover.syncOverlay()
    }

    // Keeps clicks, touches and the wheel from the content below while mounted.
    MouseArea {
        objectName: "coverInputShield"
        anchors.fill: parent
        visible: coverModel.mounted
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    Item {
        id: layer
        objectName: "coverLayer"
        width: cover.width
        height: cover.height
        y: coverModel.offset
        visible: coverModel.mounted
        enabled: coverModel.shown

        Behavior on y {
            enabled: coverModel.mounted
            NumberAnimation {
                duration: coverModel.slideMilliseconds
                // The ease-in-out curve.
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
            }
        }

        Rectangle {
            anchors.fill: parent
            color: "black"
        }
        // The overlay is made in its component's own context (a Loader makes
        // it in a context of its own, which a screen declaring its overlays
        // with bound components does not allow) and dropped when unmounted.
        Item {
            id: holder
            objectName: "coverOverlay"
            anchors.fill: parent
            property Item content: null
        }
    }

    function liftToWindow() {
        if (!cover.coversWindow || cover.presenter) return
        const host = coverModel.windowCoverHost(cover)
        if (!host) return
        cover.presenter = cover.parent
        cover.visible = Qt.binding(() => cover.presenter.visible)
        cover.parent = host
    }
    function syncOverlay() {
        if (coverModel.mounted) cover.liftToWindow()
        if (coverModel.mounted && !holder.content && cover.overlay) {
            holder.content = cover.overlay.createObject(holder)
            if (holder.content) holder.content.anchors.fill = holder
        } else if (!coverModel.mounted && holder.content) {
            holder.content.destroy()
            holder.content = null
        }
    }
    Connections {
        target: coverModel
        function onMountedChanged() { cover.syncOverlay() }
    }
}
