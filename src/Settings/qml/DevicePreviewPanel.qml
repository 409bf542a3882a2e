// Loaded components here reach their outer ids: Qt 6.4 refuses to run this
// file's Loaders as bound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// The device preview of the settings editor: the guest screen the open tab
// affects inside a picture of the booth's device. `macCard` is the side
// column's 400-point card (live view header, test photo button with its
// note); otherwise it is the preview sheet's content (device or mirror menu,
// the tablet-layout test photo button). Everything it shows is decided by
// DevicePreviewPanelModel; its state starts afresh each time it is shown.
Item {
    id: panel
    objectName: "devicePreviewPanel"
    property EventSettingsViewModel editor
    property bool macCard: true
    // Tests and fixtures hand a model of their own.
    property DevicePreviewPanelModel givenModel: null

    implicitWidth: panel.macCard ? 400 : 580
    implicitHeight: holder.implicitHeight
    height: implicitHeight

    Loader {
        id: holder
        width: panel.width
        active: panel.visible
        sourceComponent: body
    }

    Component {
        id: body
        Rectangle {
            id: card
            readonly property DevicePreviewPanelModel panelModel: panel.givenModel ? panel.givenModel : ownModel

            implicitHeight: column.implicitHeight + 2 * column.y
            width: panel.width
            radius: 24
            color: panel.macCard ? "white" : "transparent"
            border.width: panel.macCard ? 1 : 0
            border.color: EventUI.line

            DevicePreviewPanelModel {
                id: ownModel
                editor: panel.editor
                macCard: panel.macCard
            }
            Component.onCompleted: card.panelModel.shown()
            Component.onDestruction: card.panelModel.hidden()

            Column {
                id: column
                x: panel.macCard ? 22 : 0
                y: panel.macCard ? 22 : 0
                width: card.width - 2 * x
                spacing: panel.macCard ? 14 : 12

                Item {
                    objectName: "liveViewHeader"
                    visible: panel.macCard
                    width: column.width
                    height: 26
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Live view")
                        textFormat: Text.PlainText
                        font: Fonts.tracked(Fonts.lexend(17, Font.Bold), -0.3)
                        color: EventUI.ink
                    }
                    Rectangle {
                        objectName: "liveViewPill"
                        anchors.right: parent.right
                        height: 26
                        width: pillText.implicitWidth + 24
                        radius: 13
                        color: card.panelModel.isDSLRConnected ? EventUI.ink : EventUI.soft
                        Text {
                            id: pillText
                            anchors.centerIn: parent
                            text: card.panelModel.headerPillText
                            textFormat: Text.PlainText
                            font: Fonts.brand(11.5, Font.Bold)
                            color: card.panelModel.isDSLRConnected ? "white" : EventUI.mute
                        }
                    }
                }

                DevicePreviewMenuButton {
                    objectName: card.panelModel.showsMirrorMenu ? "mirrorMenu" : "previewDeviceMenu"
                    visible: card.panelModel.showsDeviceMenu || card.panelModel.showsMirrorMenu
                    width: column.width
                    model: card.panelModel
                }

                DevicePreviewFrame {
                    objectName: "framedPreview"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(column.width, card.panelModel.mockupMaxWidth)
                    height: width / card.panelModel.previewAspectRatio
                    model: card.panelModel
                    macCard: panel.macCard
                }

                Rectangle {
                    objectName: "macTestPhotoButton"
                    visible: panel.macCard && card.panelModel.showsTestPhotoControls
                    width: column.width
                    height: 44
                    radius: 22
                    color: "transparent"
                    border.color: SettingsForm.outline
                    border.width: 1
                    opacity: card.panelModel.testPhotoEnabled ? 1 : 0.5
                    Text {
                        anchors.centerIn: parent
                        text: card.panelModel.macTestPhotoLabel
                        textFormat: Text.PlainText
                        font: Fonts.lexend(13, Font.DemiBold)
                        color: EventUI.ink
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: card.panelModel.testPhotoEnabled
                        onClicked: card.panelModel.captureTestPhoto()
                    }
                }
                Text {
                    objectName: "testPhotoNote"
                    visible: panel.macCard && card.panelModel.showsTestPhotoControls
                    width: column.width
                    text: qsTr("Only available on the computer the camera is plugged into.")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Fonts.brand(12.5, Font.Medium)
                    color: EventUI.mute
                }

                Rectangle {
                    objectName: "testPhotoButton"
                    visible: !panel.macCard && card.panelModel.showsTestPhotoControls
                    x: 4
                    width: column.width - 8
                    height: 54
                    radius: 27
                    color: EventUI.ink
                    opacity: card.panelModel.testPhotoEnabled ? 1 : 0.5
                    Row {
                        anchors.centerIn: parent
                        spacing: 10
                        BrandSpinner {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: card.panelModel.isCapturingTestPhoto
                            color: "white"
                            size: 46
                            lineWidth: 5
                        }
                        EventIconView {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !card.panelModel.isCapturingTestPhoto
                            name: "camera"
                            size: 19
                            color: "white"
                            weight: 1.9
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.panelModel.testPhotoLabel
                            textFormat: Text.PlainText
                            font: Fonts.lexend(16, Font.DemiBold)
                            color: "white"
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: card.panelModel.testPhotoEnabled
                        onClicked: card.panelModel.captureTestPhoto()
                    }
                }
            }

            Popup {
                id: testPhotoSheet
                objectName: "testPhotoSheet"
                parent: Overlay.overlay
                anchors.centerIn: parent
                width: Math.max(480, parent ? parent.width * 0.7 : 480)
                height: Math.max(640, parent ? parent.height * 0.8 : 640)
                modal: true
                padding: 0
                closePolicy: Popup.CloseOnEscape
                visible: card.panelModel.isShowingTestPhoto
                onClosed: card.panelModel.closeTestPhoto()
                background: Rectangle {
                    color: "black"
                }
                contentItem: Item {
                    LiveFrameView {
                        objectName: "testPhotoImage"
                        anchors.centerIn: parent
                        width: Math.min(parent.width, parent.height * card.panelModel.testPhotoAspect)
                        height: width / card.panelModel.testPhotoAspect
                        store: card.panelModel.testPhotoFrame
                    }
                    EventCircleButton {
                        objectName: "closeTestPhotoButton"
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 16
                        icon: "x"
                        size: 48
                        fill: "white"
                        bordered: true
                        onAction: card.panelModel.closeTestPhoto()
                    }
                }
            }
        }
    }
}
