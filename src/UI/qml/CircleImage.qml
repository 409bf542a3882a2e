pragma ComponentBehavior: Bound

import QtQuick
import Qt5Compat.GraphicalEffects

// An image from an address filling a circle (cropped, aspect fill), decoded
// off the GUI thread at the circle's size. Where the renderer cannot mask
// (the software renderer) it shows the square inside the circle instead.
Item {
    id: circle
    property url source
    readonly property int status: picture.status

    Item {
        id: frame
        readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software
        anchors.centerIn: parent
        width: masks ? circle.width : circle.width * Math.SQRT1_2
        height: masks ? circle.height : circle.height * Math.SQRT1_2
        clip: !masks
        visible: picture.status === Image.Ready
        layer.enabled: masks && visible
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
}
