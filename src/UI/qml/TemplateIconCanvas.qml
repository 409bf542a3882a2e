import QtQuick
import Vorquillane

// The drawn canvas shared by TemplateLayoutIconView and
// PackPhotoThumbnailView: the background, then each element as
// TemplateIconGeometry places it, everything cut at the canvas edge.
Item {
    id: canvas
    property TemplateIconGeometry geometry: TemplateIconGeometry {}

    width: geometry.canvasSize.width
    height: geometry.canvasSize.height
    clip: true

    Rectangle {
        anchors.fill: parent
        color: canvas.geometry.backgroundFill
    }
    Image {
        objectName: "iconBackgroundImage"
        anchors.fill: parent
        visible: status === Image.Ready
        source: canvas.geometry.backgroundSource
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: Math.max(1, Math.ceil(canvas.width * Screen.devicePixelRatio))
        sourceSize.height: Math.max(1, Math.ceil(canvas.height * Screen.devicePixelRatio))
    }

    Repeater {
        model: canvas.geometry.items
        Item {
            id: element
            required property var modelData
            required property int index
            objectName: "iconElement" + index
            x: modelData.x
            y: modelData.y
            width: modelData.w
            height: modelData.h
            rotation: modelData.rotation
            opacity: modelData.opacity
            visible: modelData.drawing !== "nothing"

            Image {
                anchors.fill: parent
                visible: element.modelData.drawing === "image" && status === Image.Ready
                objectName: "iconPicture"
                clip: true
                source: element.modelData.drawing === "image" ? element.modelData.imageUrl : ""
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: Math.max(1, Math.ceil(element.width * Screen.devicePixelRatio))
                sourceSize.height: Math.max(1, Math.ceil(element.height * Screen.devicePixelRatio))
            }
            Rectangle {
                anchors.fill: parent
                visible: element.modelData.drawing === "qr"
                color: "white"
                SymbolImage {
                    anchors.centerIn: parent
                    name: "qrcode"
                    color: "black"
                    size: element.modelData.symbolSide
                }
            }
            TemplateFontText {
                anchors.fill: parent
                visible: element.modelData.drawing === "text"
                objectName: "iconText"
                clip: element.modelData.clipText
                text: element.modelData.text
                family: element.modelData.fontFamily
                weight: element.modelData.fontWeight
                size: element.modelData.textSize
                color: element.modelData.color
                wrapMode: Text.Wrap
                horizontalAlignment: element.modelData.horizontalAlignment
                verticalAlignment: Text.AlignVCenter
            }
            Rectangle {
                anchors.fill: parent
                visible: element.modelData.drawing === "slotPlaceholder"
                color: AppTheme.muted
                SymbolImage {
                    anchors.centerIn: parent
                    name: "photo"
                    color: AppTheme.textSecondary
                    opacity: 0.4
                    size: element.modelData.symbolSide
                }
                Item {
                    objectName: "slotLabels"
                    visible: element.modelData.showLabels
                    x: 2
                    y: 2
                    width: parent.width - 4
                    height: sizeText.implicitHeight
                    Text {
                        id: sizeText
                        anchors.left: parent.left
                        text: element.modelData.sizeLabel
                        textFormat: Text.PlainText
                        font.pixelSize: 7
                        color: AppTheme.textSecondary
                    }
                    Text {
                        anchors.right: parent.right
                        text: element.modelData.numberLabel
                        textFormat: Text.PlainText
                        font.pixelSize: 7
                        color: AppTheme.textSecondary
                    }
                }
            }
            Item {
                anchors.fill: parent
                visible: element.modelData.drawing === "slotBadge"
                Rectangle {
                    id: badgeShape
                    readonly property real side: Math.min(element.width, element.height)
                    anchors.centerIn: parent
                    width: element.modelData.circle ? badgeShape.side : element.width
                    height: element.modelData.circle ? badgeShape.side : element.height
                    radius: element.modelData.circle ? badgeShape.side / 2 : element.modelData.cornerRadius
                    color: "#29C7EF"
                    antialiasing: true
                }
                Text {
                    objectName: "slotBadgeNumber"
                    anchors.centerIn: parent
                    text: element.modelData.numberLabel
                    textFormat: Text.PlainText
                    font.pixelSize: 7
                    font.bold: true
                    color: "white"
                }
            }
            Rectangle {
                anchors.fill: parent
                visible: element.modelData.drawing === "fill"
                color: AppTheme.textSecondary
            }
        }
    }
}
