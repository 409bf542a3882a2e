pragma ComponentBehavior: Bound

import QtQuick
import Qt5Compat.GraphicalEffects
import Vorquillane

// TemplateThumbnailView(templateValue:previewImageUrls:liveFrames:): a print
// template drawn live, fitted into the item and centred. Photo slots show the
// store's live frame when `liveFrames` is set, else the preview pictures.
// The layout is TemplateThumbnailModel's; this only draws it.
Item {
    id: thumbnail
    property var templateValue
    property var previewImageUrls: []
    property LiveFrameStore liveFrames: null

    TemplateThumbnailModel {
        id: layout
        templateValue: thumbnail.templateValue
        previewImageUrls: thumbnail.previewImageUrls
        liveFrames: thumbnail.liveFrames
        space: Qt.size(thumbnail.width, thumbnail.height)
    }

    Item {
        id: box
        objectName: "thumbnailBox"
        anchors.centerIn: parent
        width: layout.fittedSize.width
        height: layout.fittedSize.height
        clip: true

        Rectangle {
            anchors.fill: parent
            color: layout.backgroundFill
        }
        Image {
            anchors.fill: parent
            visible: status === Image.Ready
            source: layout.backgroundSource
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: Math.max(1, Math.ceil(box.width))
            sourceSize.height: Math.max(1, Math.ceil(box.height))
        }

        Repeater {
            model: layout.elements
            Item {
                id: element
                required property var modelData
                required property int index
                objectName: "thumbnailElement" + index
                x: modelData.x
                y: modelData.y
                width: modelData.w
                height: modelData.h
                rotation: modelData.rotation
                opacity: modelData.opacity

                // Photo slot: the fill, then the live frame or the preview picture,
                // cut to the slot's shape.
                Item {
                    id: slot
                    readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software
                    anchors.fill: parent
                    visible: element.modelData.kind === "photoSlot"
                    clip: true
                    layer.enabled: visible && masks && (element.modelData.circle || element.modelData.radius > 0)
                    layer.smooth: true
                    layer.effect: OpacityMask {
                        // A rounded rectangle, or an ellipse filling the box.
                        maskSource: Item {
                            width: slot.width
                            height: slot.height
                            Rectangle {
                                visible: !element.modelData.circle
                                anchors.fill: parent
                                radius: element.modelData.radius
                                antialiasing: true
                            }
                            Rectangle {
                                visible: element.modelData.circle
                                width: 100
                                height: 100
                                radius: 50
                                antialiasing: true
                                transform: Scale {
                                    xScale: slot.width / 100
                                    yScale: slot.height / 100
                                }
                            }
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: thumbnail.liveFrames ? "black" : Qt.rgba(0, 0, 0, 0.08)
                    }
                    Image {
                        anchors.fill: parent
                        visible: !thumbnail.liveFrames && status === Image.Ready
                        source: slot.visible && !thumbnail.liveFrames ? element.modelData.previewUrl : ""
                        asynchronous: true
                        fillMode: Image.PreserveAspectCrop
                        sourceSize.width: Math.max(1, Math.ceil(slot.width))
                        sourceSize.height: Math.max(1, Math.ceil(slot.height))
                    }
                    LiveFrameView {
                        objectName: "liveFrame"
                        anchors.fill: parent
                        visible: thumbnail.liveFrames !== null
                        store: slot.visible ? thumbnail.liveFrames : null
                    }
                }

                Image {
                    anchors.fill: parent
                    visible: element.modelData.kind === "image" && status === Image.Ready
                    source: element.modelData.kind === "image" ? element.modelData.imageUrl : ""
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                }

                Text {
                    anchors.fill: parent
                    visible: element.modelData.kind === "text"
                    clip: true
                    text: element.modelData.text
                    textFormat: Text.PlainText
                    font: element.modelData.font
                    color: element.modelData.color
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.FixedHeight
                    lineHeight: element.modelData.lineSpacing
                    horizontalAlignment: element.modelData.horizontalAlignment
                    verticalAlignment: element.modelData.verticalAlignment
                }

                Rectangle {
                    anchors.fill: parent
                    visible: element.modelData.kind === "qr"
                    color: "white"
                    SymbolImage {
                        anchors.centerIn: parent
                        name: "qrcode"
                        color: "black"
                        size: Math.max(0, Math.min(parent.width - 0.2 * parent.width, parent.height - 0.2 * parent.width))
                    }
                }
            }
        }
    }
}
