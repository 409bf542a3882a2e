import QtQuick
import Vorquillane

// LayoutThumbView(rects:canvasWidth:canvasHeight:maxSize:): a white box in
// the canvas's proportions whose longer side is maxSize, its slots filled
// muted, the larger ones with the photo symbol and their number, under a
// 1-point border. The geometry decides every size.
Item {
    id: thumb
    // Slot rectangles in canvas pixels (rect values).
    property var rects: []
    property int canvasWidth
    property int canvasHeight
    property real maxSize: 110

    width: geometry.boxWidth
    height: geometry.boxHeight
    implicitWidth: geometry.boxWidth
    implicitHeight: geometry.boxHeight

    LayoutThumbGeometry {
        id: geometry
        rects: thumb.rects
        canvasWidth: thumb.canvasWidth
        canvasHeight: thumb.canvasHeight
        maxSize: thumb.maxSize
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Repeater {
        model: geometry.slotRows
        delegate: Rectangle {
            id: slot
            required property rect frame
            required property bool showsDetail
            required property real iconSize
            required property string numberText
            objectName: "layoutThumbSlot"
            x: slot.frame.x
            y: slot.frame.y
            width: slot.frame.width
            height: slot.frame.height
            color: AppTheme.muted

            SymbolImage {
                objectName: "layoutThumbIcon"
                visible: slot.showsDetail
                anchors.centerIn: parent
                name: "photo"
                size: slot.iconSize
                color: AppTheme.textSecondary
                opacity: 0.4
            }
            Text {
                objectName: "layoutThumbNumber"
                textFormat: Text.PlainText
                visible: slot.showsDetail
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: 1
                anchors.rightMargin: 1
                text: slot.numberText
                font: Fonts.system(5, Font.Normal)
                color: AppTheme.textSecondary
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: AppTheme.border
    }
}
