// The grid's header and footer are components the view makes; Qt 6.4 refuses
// to run them as bound components, so this file's components are unbound.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// StickerSetDetailHost: the sheet of one opened sticker set on the
// background colour: the title row (the name and the round close button),
// then a scrolling column: every sticker in a grid of four square cells 16
// apart (or "No stickers in this set."), "Delete" for the account's own set,
// and the deletion's error. The confirmation asks before the host deletes.
Popup {
    id: sheet
    objectName: "stickerSetDetailHost"
    property StickerSetDetailHostModel host

    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    width: Math.min(640, parent ? parent.width - 40 : 640)
    height: Math.min(620, parent ? parent.height - 40 : 620)
    onClosed: if (sheet.host) sheet.host.close()
    background: Rectangle {
        radius: 14
        color: AppTheme.background
        border.width: 1
        border.color: AppTheme.border
    }
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 8
            Text {
                objectName: "stickerSetDetailTitle"
                Layout.fillWidth: true
                text: sheet.host ? sheet.host.name : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Fonts.brand(16, Font.DemiBold)
                color: AppTheme.textPrimary
            }
            AbstractButton {
                objectName: "stickerSetDetailClose"
                implicitWidth: 36
                implicitHeight: 36
                hoverEnabled: false
                Accessible.name: qsTr("Close")
                background: Rectangle {
                    radius: 18
                    color: AppTheme.muted
                }
                contentItem: Item {
                    SymbolImage {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 15
                        color: AppTheme.textSecondary
                    }
                }
                onClicked: sheet.host.close()
            }
        }

        GridView {
            id: stickers
            objectName: "stickerSetDetailGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 24
            // The last column's gap lies in the margin.
            Layout.rightMargin: 24 - 16
            clip: true
            topMargin: 24
            bottomMargin: 24
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            // Four columns 16 apart: the cell carries the gap after its square.
            cellWidth: width / 4
            cellHeight: cellWidth
            model: sheet.host ? sheet.host.stickerUrls : []
            delegate: Item {
                id: cell
                required property string modelData
                width: stickers.cellWidth
                height: stickers.cellHeight
                Image {
                    objectName: "stickerDetailImage"
                    width: stickers.cellWidth - 16
                    height: width
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    source: cell.modelData
                    sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                    sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
                }
            }
            header: Column {
                width: stickers.width
                visible: sheet.host !== null && sheet.host.stickerUrls.length === 0
                height: visible ? implicitHeight : 0
                topPadding: 60
                bottomPadding: 60
                spacing: 8
                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "face.smiling"
                    size: 28
                    color: AppTheme.textSecondary
                }
                Text {
                    objectName: "stickerSetDetailEmpty"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("No stickers in this set.")
                    font: Fonts.brand(13, Font.Normal)
                    color: AppTheme.textSecondary
                }
            }
            footer: Column {
                width: stickers.width
                topPadding: 4
                spacing: 20
                AbstractButton {
                    objectName: "stickerSetDetailDelete"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: sheet.host !== null && !sheet.host.isLibrary
                    enabled: sheet.host !== null && !sheet.host.deleting
                    hoverEnabled: false
                    contentItem: Text {
                        text: sheet.host ? sheet.host.deleteButtonTitle : ""
                        font: Fonts.brand(13, Font.DemiBold)
                        color: AppTheme.danger
                        opacity: parent.enabled ? 1 : 0.5
                    }
                    onClicked: sheet.host.requestDelete()
                }
                ContentErrorBanner {
                    objectName: "stickerSetDetailError"
                    visible: sheet.host !== null && sheet.host.error.length > 0
                    message: sheet.host ? sheet.host.error : ""
                }
            }
        }
    }

    ContentDeleteAlert {
        id: confirm
        objectName: "stickerSetDetailConfirm"
        parent: Overlay.overlay
        heading: sheet.host ? sheet.host.deleteTitle : ""
        onConfirmed: sheet.host.confirmDelete()
        onCancelled: sheet.host.cancelDelete()
    }
    Connections {
        target: sheet.host
        function onDeleteConfirmChanged() {
            if (sheet.host.deleteConfirm && !confirm.opened) confirm.open()
        }
    }
}
