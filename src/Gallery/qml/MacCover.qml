import QtQuick

// macCover(item:content:): lays `content` over the whole of its parent while
// `item` is set, fading it in and out (ease-in-out, 0.2 s). A different
// item rebuilds the layer with the same fade. `held` is the item the layer
// shows: it stays set through the fade-out, so `content` binds to it. The
// cover only reads `item`; clearing it is up to the content's owner.
Item {
    id: cover
    property QtObject item: null
    property Component content
    property QtObject held: null
    readonly property bool mounted: layer.active

    visible: layer.active

    Loader {
        id: layer
        objectName: "coverContent"
        anchors.fill: parent
        active: false
        opacity: 0
        sourceComponent: cover.content
    }
    NumberAnimation {
        id: fadeIn
        target: layer
        property: "opacity"
        from: 0
        to: 1
        duration: 200
        easing.type: Easing.InOutQuad
    }
    NumberAnimation {
        id: fadeOut
        target: layer
        property: "opacity"
        to: 0
        duration: 200
        easing.type: Easing.InOutQuad
        onFinished: if (cover.item === null) {
            layer.active = false
            cover.held = null
        }
    }
    onItemChanged: {
        fadeIn.stop()
        fadeOut.stop()
        if (cover.item === null) {
            fadeOut.start()
            return
        }
        cover.held = cover.item
        layer.active = false
        layer.active = true
        fadeIn.start()
    }
}
