import QtQuick

// A guest screen laid out at the booth's own size (canvasWidth ×
// canvasHeight) and scaled down from its top-left corner to the width it is
// given. The scale is a transform of the one canvas item, so nothing is drawn
// at full size off screen. It takes no input.
Item {
    id: box
    property real canvasWidth: 1194
    property real canvasHeight: 1194
    default property alias content: canvas.data
    // How far the canvas is scaled, for content that draws into layers.
    readonly property real contentScale: canvas.scale

    clip: true

    Item {
        id: canvas
        objectName: "previewCanvas"
        width: box.canvasWidth
        height: box.canvasHeight
        clip: true
        enabled: false
        transformOrigin: Item.TopLeft
        scale: box.canvasWidth > 0 ? box.width / box.canvasWidth : 1
    }
}
