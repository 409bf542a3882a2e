// The previews are components the row's loaders make; Qt 6.4 runs them as
// unbound components, so the lint of their accesses to the row is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Dialogs
import Vorquillane

// OverlayManagerRow: the overlay of one capture mode. The "Add overlay"
// pill menu ("Choose a template" opens the library picker sheet, "Upload
// overlay" the file importer), the blocked note while nothing can be added,
// the row's error line, then the dashed "No overlays added yet" box or the
// chosen card (at most 280 wide: the overlay's preview, "Choose another
// overlay" and "Remove overlay", and "<name> · <w>×<h>" for a frame of the
// account), and the hint. The row model decides everything; the screen that
// owns the model writes the choice.
Column {
    id: row
    objectName: "overlayManagerRow"
    property OverlayManagerRowModel model
    readonly property bool menuOpen: menu.open
    width: parent ? parent.width : 0
    spacing: 12
    z: menu.open ? 1 : 0

    Component.onCompleted: if (row.model) row.model.shown()

    PillMenu {
        id: menu
        objectName: "overlayMenu"
        title: row.model ? row.model.menuTitle : ""
        icon: "plus.circle"
        busy: row.model !== null && row.model.uploading
        disabled: row.model === null || !row.model.menuEnabled
        items: [
            PillMenuItem {
                label: qsTr("Choose a template")
                systemImage: "square.grid.2x2"
                onTriggered: row.model.chooseTemplate()
            },
            PillMenuItem {
                label: qsTr("Upload overlay")
                systemImage: "square.and.arrow.up"
                onTriggered: row.model.chooseUpload()
            }
        ]
    }

    Rectangle {
        objectName: "overlayBlockedNote"
        visible: row.model !== null && row.model.showsBlockedNote
        width: row.width
        height: noteText.implicitHeight + 20
        radius: 12
        color: KitColors.noticeFill
        border.width: 1
        border.color: KitColors.noticeLine
        Text {
            id: noteText
            x: 14
            y: 10
            width: parent.width - 28
            text: row.model ? row.model.blockedNote : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(12.5, Font.DemiBold)
            color: KitColors.noticeText
        }
    }

    Text {
        objectName: "overlayError"
        visible: row.model !== null && row.model.hasError
        width: row.width
        text: row.model ? row.model.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(12.5, Font.DemiBold)
        color: Vorquil.red
    }

    LibraryRowEmptyBox {
        objectName: "overlayEmptyBox"
        visible: row.model === null || !row.model.hasOverlay
        width: row.width
        text: qsTr("No overlays added yet")
    }

    Column {
        id: card
        objectName: "overlayChosenCard"
        visible: row.model !== null && row.model.hasOverlay
        width: Math.min(280, row.width)
        spacing: 6

        Rectangle {
            id: box
            objectName: "overlayChosenBox"
            width: card.width
            height: preview.height + 16
            radius: 16
            color: "white"
            border.width: 2
            border.color: EventUI.ink

            Item {
                id: preview
                x: 8
                y: 8
                width: box.width - 16
                height: row.model ? row.model.previewHeightFor(width) : 0
                clip: true

                LibraryThumb {
                    objectName: "overlayTemplatePreview"
                    visible: row.model !== null && row.model.previewKind === "template"
                    anchors.fill: parent
                    templateValue: row.model ? row.model.chosenTemplate : undefined
                    overPhoto: true
                }
                Loader {
                    anchors.fill: parent
                    active: row.model !== null && row.model.previewKind === "shaped"
                    sourceComponent: ShapedOverlayPreview {
                        objectName: "overlayShapedPreview"
                        url: row.model.previewUrl
                    }
                }
                Loader {
                    anchors.fill: parent
                    active: row.model !== null && row.model.previewKind === "animated"
                    sourceComponent: AnimatedOverlayPreview {
                        objectName: "overlayAnimatedPreview"
                        url: row.model.previewUrl
                    }
                }
                Rectangle {
                    objectName: "overlayPlaceholder"
                    visible: row.model !== null && row.model.previewKind === "text"
                    anchors.fill: parent
                    radius: 10
                    color: EventUI.soft
                    Text {
                        anchors.centerIn: parent
                        text: row.model ? row.model.placeholderText : ""
                        font: Fonts.brand(12, Font.DemiBold)
                        color: EventUI.mute
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 8
                    spacing: 6
                    LibraryRowCardButton {
                        objectName: "overlayChooseAnother"
                        symbol: "arrow.triangle.2.circlepath"
                        tooltip: qsTr("Choose another overlay")
                        onClicked: row.model.chooseTemplate()
                    }
                    LibraryRowCardButton {
                        objectName: "overlayRemove"
                        symbol: "trash"
                        tooltip: qsTr("Remove overlay")
                        onClicked: row.model.clear()
                    }
                }
            }
        }
        Text {
            objectName: "overlayChosenCaption"
            visible: row.model !== null && row.model.chosenCaption.length > 0
            width: card.width
            text: row.model ? row.model.chosenCaption : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Fonts.brand(12, Font.DemiBold)
            color: EventUI.ink
        }
    }

    Text {
        objectName: "overlayHint"
        visible: row.model !== null && row.model.hasHint
        width: row.width
        text: row.model ? row.model.hint : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Medium)
        color: EventUI.mute
    }

    LibraryPickerSheet {
        model: row.model ? row.model.picker : null
        visible: row.model !== null && row.model.pickerOpen
    }

    FileDialog {
        id: importer
        fileMode: FileDialog.OpenFile
        nameFilters: row.model ? row.model.importerNameFilters : []
        onAccepted: {
            row.model.importerOpen = false
            row.model.uploadFileUrl(importer.selectedFile)
        }
        onRejected: row.model.importerOpen = false
    }
    Connections {
        target: row.model
        function onStateChanged() {
            if (row.model.importerOpen && !importer.visible)
                importer.open()
        }
    }
}
