pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// The start screen laid over the live picture at the `welcome` stage: the
// closed screens while the booth takes no guests, otherwise the title, the
// capture-mode buttons (a row, a column or free positions), the gallery
// button and the AI warm-up capsule; the terms card over everything while a
// start waits for the guest's answer. WelcomeOverlayModel decides it all.
Item {
    id: overlay
    property BoothViewModel viewModel
    // How far a parent scales this item down (the settings' preview): the
    // title's layer is then drawn at the size shown.
    property real pixelScale: 1

    WelcomeOverlayModel {
        id: welcome
        viewModel: overlay.viewModel
    }

    AccessWindowExpiredView {
        objectName: "welcomeExpired"
        anchors.fill: parent
        visible: welcome.screen === "accessWindowExpired"
    }
    EventNotStartedView {
        objectName: "welcomeNotStarted"
        anchors.fill: parent
        visible: welcome.screen === "eventNotStarted"
        startAt: welcome.assignedWindowStart
    }
    OperatingHoursContent {
        objectName: "welcomeHours"
        anchors.fill: parent
        visible: welcome.screen === "operatingHours"
        settings: visible ? welcome.settings : null
    }
    StandbyScreenContent {
        objectName: "welcomeStandby"
        anchors.fill: parent
        visible: welcome.screen === "standby"
        settings: visible ? welcome.settings : null
    }

        Item {
            id: open
            objectName: "welcomeOpen"
            anchors.fill: parent
            visible: welcome.screen === "open"
            property bool isPulsing: false

            function appeared() {
                if (!open.visible) return
                welcome.appear()
                open.isPulsing = true
            }
            Component.onCompleted: open.appeared()
            onVisibleChanged: open.appeared()

            // 1. Background.
            FullScreenRemoteImage {
                objectName: "welcomeBackgroundImage"
                anchors.fill: parent
                visible: welcome.backgroundKind === "image"
                url: welcome.backgroundKind === "image" ? welcome.backgroundImage : ""
                contain: welcome.backgroundContain
                clip: true
            }
            Rectangle {
                objectName: "welcomeBackgroundColor"
                anchors.fill: parent
                visible: welcome.backgroundKind === "color"
                color: welcome.backgroundColor
            }

            // 2. Scrim.
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.4) }
                    GradientStop { position: 1 / 3; color: Qt.rgba(0, 0, 0, 0) }
                    GradientStop { position: 2 / 3; color: Qt.rgba(0, 0, 0, 0) }
                    GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.6) }
                }
            }

            // 3. Title block.
            Column {
                objectName: "welcomeTitleBlock"
                width: parent.width
                y: 110
                visible: !welcome.messageHidden
                spacing: 16
                leftPadding: 32
                rightPadding: 32

                Text {
                    id: titleText
                    objectName: "welcomeTitle"
                    // Only as wide as its longest line, since the breathing
                    // repaints the title's area at every frame; on whole
                    // pixels, so that its layer is copied, never resampled.
                    width: Math.min(Math.ceil(implicitWidth), parent.width - 64)
                    x: Math.round((parent.width - width) / 2)
                    text: welcome.title
                    textFormat: Text.PlainText
                    font: welcome.titleFont
                    color: welcome.titleColor
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap

                    // The software renderer would draw every glyph again
                    // at each step of the breathing; held in a layer, the
                    // drawn title is only blended at a new opacity.
                    layer.enabled: GraphicsInfo.api === GraphicsInfo.Software
                    layer.textureSize.width: overlay.pixelScale < 1 ? Math.ceil(width * overlay.pixelScale) : 0
                    layer.textureSize.height: overlay.pixelScale < 1 ? Math.ceil(height * overlay.pixelScale) : 0

                    // Breathes while it can be seen: hidden, it would
                    // only cost the window frames.
                    SequentialAnimation on opacity {
                        running: open.isPulsing && titleText.visible
                        loops: Animation.Infinite
                        NumberAnimation { from: 0.6; to: 1.0; duration: 1100; easing.type: Easing.InOutQuad }
                        NumberAnimation { from: 1.0; to: 0.6; duration: 1100; easing.type: Easing.InOutQuad }
                    }
                }
                Text {
                    objectName: "welcomeSubtitle"
                    width: Math.min(implicitWidth, parent.width - 64)
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: welcome.subtitle
                    textFormat: Text.PlainText
                    font: welcome.subtitleFont
                    color: welcome.subtitleColor
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }

            // 5. The row (or column) of buttons.
            Item {
                id: rowFrame
                objectName: "captureModeRow"
                visible: !welcome.customLayout
                readonly property bool vertical: welcome.rowIsVertical
                width: vertical ? welcome.columnWidth : parent.width
                height: vertical ? parent.height : welcome.rowHeight
                x: welcome.rowPosition === "right" ? parent.width - width
                   : welcome.rowPosition === "left" ? 0 : 0
                y: welcome.rowPosition === "top" || vertical ? 0 : parent.height - height

                UltraThinMaterial {
                    anchors.fill: parent
                    visible: welcome.buttonsGlass
                }

                Grid {
                    id: rowButtons
                    anchors.centerIn: parent
                    columns: rowFrame.vertical ? 1 : Math.max(1, rowRepeater.count)
                    rowSpacing: 28
                    columnSpacing: 28

                    Repeater {
                        id: rowRepeater
                        model: welcome.customLayout ? null : welcome.buttons
                        delegate: WelcomeCaptureButton {
                            required key
                            required label
                            required iconName
                            required glyphText
                            required imageSource
                            look: welcome
                        }
                    }
                }

                CaptureSelectionRing {
                    objectName: "selectionRing"
                    side: welcome.iconSquare
                    offset: Qt.point(rowButtons.x, rowButtons.y)
                    target: welcome.rowHasMultipleButtons && rowRepeater.count > 0 && welcome.ringIndex >= 0
                            ? rowRepeater.itemAt(welcome.ringIndex) : null
                }
            }

            // 6. The gallery cluster.
            Row {
                objectName: "galleryCluster"
                visible: !welcome.customLayout && welcome.galleryShown
                spacing: 14
                padding: 20
                anchors.top: parent.top
                anchors.left: welcome.galleryClusterLeading ? parent.left : undefined
                anchors.right: welcome.galleryClusterLeading ? undefined : parent.right

                GalleryLaunchButton {
                    settings: welcome.settings
                    GalleryButtonFace {
                        kind: welcome.galleryFaceKind
                        source: welcome.galleryFaceSource
                        size: welcome.galleryFaceSize
                    }
                }
            }

            // 7. The free layout.
            Item {
                id: freeLayer
                objectName: "customLayoutLayer"
                anchors.fill: parent
                visible: welcome.customLayout
                readonly property point band: welcome.glassBand(width, height)

                UltraThinMaterial {
                    objectName: "customGlassBand"
                    visible: welcome.buttonsGlass && freeRepeater.count > 0
                    width: parent.width
                    y: freeLayer.band.x
                    height: freeLayer.band.y
                }

                Repeater {
                    id: freeRepeater
                    model: welcome.customLayout ? welcome.buttons : null
                    delegate: WelcomeCaptureButton {
                        id: placed
                        required key
                        required label
                        required iconName
                        required glyphText
                        required imageSource
                        required property int entryIndex
                        readonly property point center: welcome.placedCenter(key, entryIndex, freeLayer.width,
                                                                             freeLayer.height)
                        look: welcome
                        x: center.x - width / 2
                        y: center.y - height / 2
                    }
                }

                CaptureSelectionRing {
                    side: welcome.iconSquare
                    target: welcome.rowHasMultipleButtons && freeRepeater.count > 0 && welcome.ringIndex >= 0
                            ? freeRepeater.itemAt(welcome.ringIndex) : null
                }

                GalleryLaunchButton {
                    objectName: "freeGalleryButton"
                    visible: welcome.galleryShown
                    settings: welcome.settings
                    readonly property point center: welcome.placedCenter("gallery", 0, freeLayer.width, freeLayer.height)
                    x: center.x - width / 2
                    y: center.y - height / 2
                    GalleryButtonFace {
                        kind: welcome.galleryFaceKind
                        source: welcome.galleryFaceSource
                        size: welcome.galleryFaceSize
                    }
                }
            }

            // 8. The warm-up capsule.
            Rectangle {
                objectName: "warmupCapsule"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 24
                width: warmupRow.implicitWidth + 32
                height: warmupRow.implicitHeight + 20
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.65)
                opacity: welcome.warmupPreparing ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

                Row {
                    id: warmupRow
                    anchors.centerIn: parent
                    spacing: 10
                    BrandSpinner {
                        anchors.verticalCenter: parent.verticalCenter
                        color: Brand.white
                        size: 16
                        lineWidth: 2
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Preparing AI…")
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Brand.white
                    }
                }
            }
        }

    DisclaimerOverlayCard {
        objectName: "disclaimerOverlay"
        anchors.fill: parent
        settings: welcome.settings
        opacity: welcome.disclaimerShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250 } }
        onDecline: welcome.decline()
        onAccept: welcome.accept()
    }
}
