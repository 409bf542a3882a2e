pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// One element on the editor canvas: its drawing (the print's, through
// TemplateElementContentItem), the editor's marks, the selection outline,
// the move surface and, while selected and unlocked, the eight resize
// handles and the rotation knob. The item is the element's unrotated box;
// the drawing, outline and handles are turned with the element.
Item {
    id: view
    objectName: "element-" + view.elementId

    required property string elementId
    required property string kind
    property TemplateEditorViewModel viewModel
    property real canvasScale: 1
    property Item canvas
    property Item focusTarget
    property string selectedId
    // Editor marks (placeholders, outline, handles); off, only the print's drawing.
    property bool marks: true

    readonly property bool isSelected: view.selectedId.length > 0 && view.selectedId === view.elementId

    x: handleModel.box.x
    y: handleModel.box.y
    width: handleModel.box.width
    height: handleModel.box.height

    TemplateElementHandleViewModel {
        id: handleModel
        viewModel: view.viewModel
        elementId: view.elementId
        scale: view.canvasScale
    }

    TemplateElementContentItem {
        objectName: "elementContent"
        width: Math.ceil(Math.hypot(view.width, view.height)) + 16
        height: width
        x: Math.floor((view.width - width) / 2)
        y: Math.floor((view.height - height) / 2)
        viewModel: view.viewModel
        elementId: view.elementId
        canvasScale: view.canvasScale
        marks: view.marks
    }

    // The editor's symbols over the placeholders, turned and faded with the element.
    Item {
        anchors.fill: parent
        visible: view.marks
        rotation: handleModel.rotation
        opacity: handleModel.elementOpacity

        SymbolImage {
            anchors.centerIn: parent
            visible: view.kind === "photoSlot"
            name: "photo"
            size: 20
            color: AppTheme.textSecondary
            opacity: 0.4
        }
        SymbolImage {
            anchors.centerIn: parent
            visible: view.kind === "qr"
            name: "qrcode"
            size: 24
            color: AppTheme.textSecondary
        }
    }

    // The selection's strokes come in pairs of contrasting colours, the
    // accent and its halo beside it, so they show on any canvas colour.
    Item {
        objectName: "selectionOutline"
        anchors.fill: parent
        visible: view.marks && view.isSelected
        rotation: handleModel.rotation

        Rectangle {
            anchors.fill: parent
            anchors.margins: -1
            color: "transparent"
            border.color: AppTheme.selectionHalo
            border.width: 1
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.color: AppTheme.accent
            border.width: 1.5
        }
    }

    TemplateElementGestureItem {
        anchors.fill: parent
        handles: handleModel
        part: TemplateElementGestureItem.Move
        canvas: view.canvas
        focusTarget: view.focusTarget
    }

    Item {
        objectName: "handleLayer"
        anchors.fill: parent
        visible: view.marks && view.isSelected && !handleModel.locked
        rotation: handleModel.rotation

        Repeater {
            model: 8
            delegate: Item {
                id: handleItem
                required property int index
                readonly property point centre: handleModel.handleCentre(handleItem.index, view.width,
                                                                                             view.height)
                objectName: "handle-" + handleModel.handleCode(handleItem.index)
                x: handleItem.centre.x - 4.5
                y: handleItem.centre.y - 4.5
                width: 9
                height: 9

                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width + 2
                    height: width
                    radius: width / 2
                    color: AppTheme.selectionHalo
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "white"
                    border.color: AppTheme.accent
                    border.width: 1.5
                }
                TemplateElementGestureItem {
                    anchors.fill: parent
                    handles: handleModel
                    part: TemplateElementGestureItem.Resize
                    handle: handleItem.index
                    canvas: view.canvas
                    focusTarget: view.focusTarget
                }
            }
        }

        Item {
            objectName: "rotationKnob"
            x: view.width / 2 - 4.5
            y: -24 - 4.5
            width: 9
            height: 9

            Rectangle {
                anchors.centerIn: parent
                width: parent.width + 2
                height: width
                radius: width / 2
                color: AppTheme.selectionHalo
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: AppTheme.accent
            }
            TemplateElementGestureItem {
                anchors.fill: parent
                handles: handleModel
                part: TemplateElementGestureItem.Rotate
                canvas: view.canvas
                focusTarget: view.focusTarget
            }
        }
    }
}
