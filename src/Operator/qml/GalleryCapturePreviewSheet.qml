// Delegates and loaded components here reach their outer ids: Qt 6.4 refuses
// to run this file's Loaders as bound components, so the lint of those
// accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The gallery e-mail screen's capture preview over the whole screen:
// "Preview Capture" and the bare close mark over a rule, the media area on
// AppTheme.muted (a GIF or a video playing from its file, else the still
// with a white spinner until it arrives), and under a rule "Delete" (always
// offered) and "Download".
Item {
    id: sheet
    property SendGalleryEmailNowModel model
    readonly property size sheetSize: sheet.model.previewSheetSize(
        sheet.Window.width > 0 ? sheet.Window.width : sheet.width,
        sheet.Window.height > 0 ? sheet.Window.height : sheet.height)

    objectName: "galleryPreviewSheet"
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

            Item {
                Layout.fillWidth: true
                implicitHeight: topRow.implicitHeight + 40
                RowLayout {
                    id: topRow
                    anchors.fill: parent
                    anchors.margins: 20
                    Text {
                        text: qsTr("Preview Capture")
                        textFormat: Text.PlainText
                        font: Fonts.brand(16, Font.DemiBold)
                        color: EventUI.ink
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    AbstractButton {
                        objectName: "galleryPreviewClose"
                        implicitWidth: 24
                        implicitHeight: 24
                        hoverEnabled: false
                        onClicked: sheet.model.closePreview()
                        background: Item {}
                        contentItem: SymbolImage {
                            name: "xmark"
                            color: EventUI.mute
                            size: 16
                        }
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: EventUI.line
                }
            }

            Item {
                id: area
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 24
                clip: true

                Rectangle {
                    anchors.fill: parent
                    color: AppTheme.muted
                }
                Loader {
                    anchors.fill: parent
                    active: sheet.model.previewKind === "gif"
                    sourceComponent: RemoteGIFView {
                        url: sheet.model.previewMediaURL
                    }
                }
                Loader {
                    anchors.fill: parent
                    active: sheet.model.previewKind === "video"
                    sourceComponent: LoopingVideoPlayer {
                        url: sheet.model.previewMediaURL
                    }
                }
                Loader {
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
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: bottomRow.implicitHeight + 40
                Rectangle {
                    width: parent.width
                    height: 1
                    color: EventUI.line
                }
                RowLayout {
                    id: bottomRow
                    anchors.fill: parent
                    anchors.margins: 20
                    AbstractButton {
                        objectName: "galleryPreviewDelete"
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
}
