import QtQuick
import Qt5Compat.GraphicalEffects
import Vorquillane

// One sticker on the photo of the sticker picker. Drawn as its picture in a
// square of 0.35 × the photo rectangle's shorter side × `stickerScale`,
// scaled by the running pinch, turned by `stickerRotation` plus the running
// turn (clockwise), with a shadow that always falls 3 points down (black at
// 35 %, blur 6; drawn where the scene graph has shaders), centred on its
// resting place plus the running drag.
//
// A drag (from 10 points of movement) and a two-finger pinch and turn are
// recognised together; the pinch's centroid moves the sticker too. While a
// gesture runs only this view changes; when it ends the settled values go
// to the owner through `model` (clamped there) and the live values return
// to rest. A cancelled gesture commits nothing.
Item {
    id: placed
    objectName: "placedSticker_" + placed.stickerId

    property StickerPickerViewModel model
    property string stickerId
    property real positionX: 0.5
    property real positionY: 0.5
    property real stickerScale: 1
    property real stickerRotation: 0
    property string emoji
    property var image
    property rect contentRect

    // The running gestures.
    property point dragTranslation: Qt.point(0, 0)
    property real magnifyDelta: 1
    property real rotateDelta: 0

    readonly property real baseSize: 0.35 * Math.min(placed.contentRect.width, placed.contentRect.height)
    readonly property real side: placed.baseSize * placed.stickerScale
    readonly property real centerX: placed.contentRect.x + placed.contentRect.width * placed.positionX
    readonly property real centerY: placed.contentRect.y + placed.contentRect.height * placed.positionY

    // A frame large enough for the turned and pinched picture and its shadow.
    readonly property real frameSide: Math.max(1, placed.side * Math.max(1, placed.magnifyDelta) * 1.5 + 24)
    width: placed.frameSide
    height: placed.frameSide
    x: placed.centerX + placed.dragTranslation.x - width / 2
    y: placed.centerY + placed.dragTranslation.y - height / 2

    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
    layer.effect: DropShadow {
        horizontalOffset: 0
        verticalOffset: 3
        radius: 6
        samples: 13
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    Item {
        id: picture
        objectName: "stickerPicture"
        anchors.centerIn: parent
        width: placed.side
        height: placed.side
        scale: placed.magnifyDelta
        rotation: (placed.stickerRotation + placed.rotateDelta) * 180 / Math.PI

        AspectFillImage {
            anchors.fill: parent
            visible: placed.emoji === ""
            fit: true
            image: placed.image
        }
        Text {
            anchors.fill: parent
            visible: placed.emoji !== ""
            text: placed.emoji
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Math.max(1, picture.height)
            fontSizeMode: Text.Fit
            minimumPixelSize: Math.max(1, Math.floor(picture.height * 0.05))
        }
    }

    // The gestures act on the sticker's square (unturned, so that a drag
    // reads in the overlay's own coordinates).
    Item {
        id: hitArea
        objectName: "stickerHitArea"
        anchors.centerIn: parent
        width: placed.side * placed.magnifyDelta
        height: width

        DragHandler {
            id: drag
            objectName: "stickerDrag"
            target: null
            dragThreshold: 10
            maximumPointCount: 1
            property bool cancelled: false
            onGrabChanged: function(transition, point) {
                if (transition === PointerDevice.CancelGrabExclusive || transition === PointerDevice.CancelGrabPassive)
                    drag.cancelled = true
            }
            // Measured in the scene from where the finger went down, so the
            // sticker following the finger does not feed back into it.
            onCentroidChanged: {
                if (drag.active)
                    placed.dragTranslation = Qt.point(drag.centroid.scenePosition.x - drag.centroid.scenePressPosition.x,
                                                      drag.centroid.scenePosition.y - drag.centroid.scenePressPosition.y)
            }
            onActiveChanged: {
                if (drag.active) {
                    drag.cancelled = false
                    return
                }
                if (!drag.cancelled && placed.model)
                    placed.model.commitDrag(placed.stickerId, placed.contentRect, placed.dragTranslation)
                placed.dragTranslation = Qt.point(0, 0)
            }
        }
        PinchHandler {
            id: pinch
            objectName: "stickerPinch"
            target: null
            minimumScale: 0
            maximumScale: 1000
            property bool cancelled: false
            property real startRotation: 0
            onGrabChanged: function(transition, point) {
                if (transition === PointerDevice.CancelGrabExclusive || transition === PointerDevice.CancelGrabPassive)
                    pinch.cancelled = true
            }
            onActiveChanged: {
                if (pinch.active) {
                    pinch.cancelled = false
                    pinch.startRotation = pinch.rotation
                    return
                }
                if (!pinch.cancelled && placed.model) {
                    const moved = Math.abs(placed.dragTranslation.x) >= 10 || Math.abs(placed.dragTranslation.y) >= 10
                    if (moved) placed.model.commitDrag(placed.stickerId, placed.contentRect, placed.dragTranslation)
                    if (Math.abs(placed.magnifyDelta - 1) >= 0.01)
                        placed.model.commitPinch(placed.stickerId, placed.magnifyDelta)
                    if (Math.abs(placed.rotateDelta) >= Math.PI / 180)
                        placed.model.commitTurn(placed.stickerId, placed.rotateDelta)
                }
                placed.dragTranslation = Qt.point(0, 0)
                placed.magnifyDelta = 1
                placed.rotateDelta = 0
            }
            onUpdated: {
                if (!pinch.active) return
                placed.magnifyDelta = pinch.activeScale
                placed.rotateDelta = (pinch.rotation - pinch.startRotation) * Math.PI / 180
                placed.dragTranslation = Qt.point(pinch.centroid.scenePosition.x - pinch.centroid.scenePressPosition.x,
                                                  pinch.centroid.scenePosition.y - pinch.centroid.scenePressPosition.y)
            }
        }
    }
}
