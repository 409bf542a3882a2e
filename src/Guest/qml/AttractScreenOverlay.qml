import QtQuick
import Vorquillane

// AttractScreenOverlay(screen:onDismiss:): the event's attract-screen design
// over the whole window. Back to front: its background (none with live view,
// so the live picture shows through; else its looping muted video, or its
// colour), then its elements in list order, each framed to the window's
// scale, turned about its centre and placed by it. One tap anywhere calls
// dismiss(). AttractScreenOverlayModel decides what is drawn and where.
Item {
    id: overlay
    objectName: "attractScreenOverlay"
    property var screen: null
    signal dismiss()
    onScreenChanged: elementLayer.renew()
    onWidthChanged: elementLayer.renew()
    onHeightChanged: elementLayer.renew()

    AttractScreenOverlayModel {
        id: design
        screen: overlay.screen
        windowSize: Qt.size(overlay.width, overlay.height)
    }

    Rectangle {
        objectName: "attractScreenBackground"
        anchors.fill: parent
        visible: design.showsBackgroundColor
        color: design.backgroundColor
    }
    // The components below read this file's ids; qmllint cannot follow an
    // id into a component that a Loader or Repeater instantiates.
    // qmllint disable unqualified
    Loader {
        objectName: "attractScreenBackgroundVideo"
        anchors.fill: parent
        active: design.showsBackgroundVideo
        sourceComponent: LoopingVideoBackground {
            url: design.backgroundVideoURL
        }
    }

    // The software renderer would shape and fill every element's glyphs again
    // on each frame (turned ones most slowly), also when only the video or the
    // live picture behind them moves: there all elements are drawn once into
    // one picture, drawn again only when an element changes. That picture
    // misses elements put in place of others, so a new design or window size
    // starts a new picture.
    Item {
        id: elementLayer
        property bool fresh: true
        anchors.fill: parent
        layer.enabled: GraphicsInfo.api === GraphicsInfo.Software && fresh

        function renew() {
            fresh = false;
            fresh = true;
        }

        Repeater {
            objectName: "attractElements"
            model: design.elements
            delegate: Item {
                id: element
                objectName: "attractElement"
                required property string kind
                required property bool drawn
                required property real centreX
                required property real centreY
                required property real boxWidth
                required property real boxHeight
                required property real elementOpacity
                required property string imageURL
                required property string text
                required property font textFont
                required property color textColor
                required property int alignment
                required property real turn

                visible: drawn
                x: centreX - boxWidth / 2
                y: centreY - boxHeight / 2
                width: boxWidth
                height: boxHeight
                opacity: elementOpacity
                rotation: turn
                transformOrigin: Item.Center

                Loader {
                    anchors.fill: parent
                    active: element.drawn && element.kind === "image"
                    sourceComponent: RemoteImageView {
                        urlString: element.imageURL
                    }
                }
                Loader {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    active: element.drawn && element.kind === "text"
                    sourceComponent: Text {
                        text: element.text
                        textFormat: Text.PlainText
                        font: element.textFont
                        color: element.textColor
                        wrapMode: Text.Wrap
                        horizontalAlignment: element.alignment
                    }
                }
            }
        }
    }

    // qmllint enable unqualified
    MouseArea {
        objectName: "attractScreenDismissArea"
        anchors.fill: parent
        onClicked: overlay.dismiss()
    }
}
