// Delegates and loaded components here reach their outer ids: Qt 6.4 refuses
// to run this file's Loaders as bound components, so the lint of those
// accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The Captures tab's preview of one capture, over the whole tab: a sheet
// sized by the model's rule (at least 720 × 640, ideally 900 × 760, never
// more than the window) with the title bar, the media area (a GIF or a
// video playing, or the still with a white spinner until it arrives), the
// loading cover of GIFs and videos until they can show, and the bottom bar
// with "Delete" (online only) and "Download".
Item {
    id: sheet
    property EventCapturesTabModel model
    readonly property bool light: DeviceIdiom.macLightPalette
    readonly property color backdrop: Vorquil.cream2
    readonly property size sheetSize: sheet.model.previewSheetSize(
        sheet.Window.width > 0 ? sheet.Window.width : sheet.width,
        sheet.Window.height > 0 ? sheet.Window.height : sheet.height)

    objectName: "capturePreviewSheet"
    anchors.fill: parent
    z: 15

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.3
        InputShield {
            anchors.fill: parent
            onClicked: sheet.model.closePreview()
        }
    }

    Rectangle {
        objectName: "previewSheetFrame"
        anchors.centerIn: parent
        width: sheet.sheetSize.width
        height: sheet.sheetSize.height
        color: EventUI.page
        radius: 14
        clip: true

        InputShield {
            anchors.fill: parent
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 20
                Text {
                    text: qsTr("Preview")
                    textFormat: Text.PlainText
                    font: Fonts.lexend(20, Font.Bold)
                    color: EventUI.ink
                }
                Item {
                    Layout.fillWidth: true
                }
                AbstractButton {
                    objectName: "previewClose"
                    implicitWidth: 40
                    implicitHeight: 40
                    hoverEnabled: false
                    onClicked: sheet.model.closePreview()
                    background: Rectangle {
                        radius: 20
                        color: "white"
                        border.width: 1
                        border.color: EventUI.line
                    }
                    contentItem: Item {
                        EventIconView {
                            anchors.centerIn: parent
                            name: "x"
                            size: 18
                            color: EventUI.ink
                            weight: 1.8
                        }
                    }
                }
            }

            Item {
                id: area
                objectName: "previewMediaArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 24
                clip: true

                Rectangle {
                    anchors.fill: parent
                    color: sheet.backdrop
                }
                Loader {
                    objectName: "previewGif"
                    anchors.fill: parent
                    active: sheet.model.previewKind === "gif"
                    sourceComponent: RemoteGIFView {
                        readonly property string shownID: sheet.model.previewID
                        url: sheet.model.previewMediaURL
                        onLoaded: sheet.model.previewReady(shownID)
                    }
                }
                Loader {
                    objectName: "previewVideo"
                    readonly property real aspect: sheet.model.previewVideoAspect
                    anchors.centerIn: parent
                    width: Math.min(area.width, area.height * aspect)
                    height: width / aspect
                    clip: true
                    active: sheet.model.previewKind === "video"
                    sourceComponent: LoopingVideoPlayer {
                        readonly property string shownID: sheet.model.previewID
                        url: sheet.model.previewMediaURL
                        onReady: sheet.model.previewReady(shownID)
                        onAspect: ratio => sheet.model.previewAspect(shownID, ratio)
                    }
                }
                Loader {
                    objectName: "previewStill"
                    anchors.fill: parent
                    // Made once the area has its size: the still decodes at
                    // the size it is made with.
                    active: sheet.model.previewKind === "still" && area.width > 0 && area.height > 0
                    sourceComponent: Item {
                        DownsampledRemoteImage {
                            id: still
                            anchors.fill: parent
                            url: sheet.model.previewStillURL
                            maxPixel: Math.max(area.width, area.height, 1) * Screen.devicePixelRatio
                            contentMode: DownsampledRemoteImageModel.Fit
                        }
                        BrandSpinner {
                            anchors.centerIn: parent
                            visible: !still.model.hasImage
                            color: "white"
                            size: 46
                            lineWidth: 5
                        }
                    }
                }

                Item {
                    objectName: "previewLoadingCover"
                    anchors.fill: parent
                    visible: sheet.model.previewCoverShown
                    clip: true

                    Rectangle {
                        anchors.fill: parent
                        color: sheet.backdrop
                    }
                    Loader {
                        anchors.fill: parent
                        opacity: 0.5
                        active: String(sheet.model.previewCoverImageURL) !== "" && area.width > 0 && area.height > 0
                        sourceComponent: DownsampledRemoteImage {
                            url: sheet.model.previewCoverImageURL
                            maxPixel: Math.max(area.width, area.height, 1) * Screen.devicePixelRatio
                            contentMode: DownsampledRemoteImageModel.Fit
                        }
                    }
                    Loader {
                        anchors.fill: parent
                        opacity: 0.5
                        active: String(sheet.model.previewCoverVideoURL) !== ""
                        sourceComponent: RemoteVideoThumbnail {
                            url: sheet.model.previewCoverVideoURL
                            fit: true
                        }
                    }
                    ColumnLayout {
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 40, 420)
                        spacing: 10
                        BrandSpinner {
                            Layout.alignment: Qt.AlignHCenter
                            color: Vorquil.ink
                            size: 46
                            lineWidth: 5
                        }
                        Text {
                            objectName: "previewLoadingText"
                            Layout.fillWidth: true
                            text: sheet.model.previewLoadingText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            font: Fonts.brand(12, Font.Normal)
                            color: Vorquil.inkSoft
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 20
                AbstractButton {
                    objectName: "previewDelete"
                    visible: sheet.model.isOnline
                    implicitWidth: implicitContentWidth + 44
                    implicitHeight: 46
                    hoverEnabled: false
                    onClicked: sheet.model.requestDeletePreview()
                    background: Rectangle {
                        radius: 23
                        color: "transparent"
                        border.width: 1
                        border.color: EventUI.ink
                    }
                    contentItem: Text {
                        text: qsTr("Delete")
                        textFormat: Text.PlainText
                        font: Fonts.brand(14, Font.Bold)
                        color: EventUI.ink
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                CaptureDownloadButton {
                    visible: sheet.model.previewDownloadShown
                    localFile: sheet.model.previewIsLocalFile
                    onOpenInBrowser: sheet.model.openPreviewInBrowser()
                    onCopyLink: sheet.model.copyPreviewLink()
                    onShowFile: sheet.model.showPreviewFile()
                }
            }
        }
    }
}
