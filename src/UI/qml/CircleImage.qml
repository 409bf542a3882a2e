pragma ComponentBehavior: Bound

import QtQuick
import Qt5Compat.GraphicalEffects

// An image from an address filling a circle (cropped, aspect fill), decoded
// off the GUI thread at the circle's size. Outside the circle nothing is
// drawn, whatever the picture holds there. Where the renderer masks, a mask
// cuts the circle; where it cannot (the software renderer), the decoded
// picture is painted through a circle instead.
Item {
    id: circle
    property url source
    readonly property int status: picture.status
    readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software

    Item {
        id: frame
        anchors.fill: parent
        visible: circle.masks && picture.status === Image.Ready
        layer.enabled: visible
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: frame.width
                height: frame.height
                radius: width / 2
            }
        }
        Image {
            id: picture
            objectName: "circleImage"
            anchors.fill: parent
            // Nothing is asked for before the circle has its size: a decode
            // at one pixel would only be thrown away.
            source: circle.width > 0 && circle.height > 0 ? circle.source : ""
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: Math.max(1, Math.ceil(circle.width))
            sourceSize.height: Math.max(1, Math.ceil(circle.height))
        }
    }

    Canvas {
        id: painted
        objectName: "circleImagePainted"
        // The address the canvas holds a copy of, for its paint.
        property url held
        anchors.fill: parent
        visible: !circle.masks && picture.status === Image.Ready
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onVisibleChanged: {
            if (visible && held !== circle.source) {
                if (String(held) !== "")
                    unloadImage(held);
                held = circle.source;
                loadImage(held);
            }
            requestPaint();
        }
        onImageLoaded: requestPaint()
        onPaint: {
            const context = getContext("2d");
            context.reset();
            if (!visible || !isImageLoaded(held) || picture.implicitWidth <= 0 || picture.implicitHeight <= 0)
                return;
            // The picture covers the square (the decoded copy gives its
            // proportions); then the square's part outside the circle is
            // erased (the square and the circle filled even-odd), with soft
            // edges. A fill changes only the pixels it covers, so erasing
            // "outside" takes a shape that covers the outside.
            const scale = Math.max(width / picture.implicitWidth, height / picture.implicitHeight);
            const shownWidth = picture.implicitWidth * scale;
            const shownHeight = picture.implicitHeight * scale;
            context.drawImage(held, (width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight);
            context.globalCompositeOperation = "destination-out";
            context.fillStyle = "black";   // only its opacity counts here
            context.fillRule = Qt.OddEvenFill;
            context.beginPath();
            context.rect(0, 0, width, height);
            context.moveTo(width / 2 + Math.min(width, height) / 2, height / 2);
            context.arc(width / 2, height / 2, Math.min(width, height) / 2, 0, 2 * Math.PI);
            context.fill();
        }
    }
}
