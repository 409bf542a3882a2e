// The grid's header and footer are components the view makes; Qt 6.4 refuses
// to run them as bound components, so this file's components are unbound.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// StickerSetsScreen(): the "Sticker Sets" section of the content hub. A lazy
// grid of four columns that scrolls: its header holds the title row and the
// explanation, then the spinner while a load runs (the grid gives way to
// it); its cells are the add tile and one card per set; the error banner
// follows the grid. It carries the creation sheet, the opened set's sheet
// and the delete alert. Every decision is the model's.
GridView {
    id: screen
    objectName: "stickerSetsScreen"

    property ContentStore store
    // A model of its own unless one is given (the fixtures give theirs).
    property StickerSetsScreenModel screenModel: ownModel
    // Sticker pictures are decoded at their cell's size; off, at full size.
    property bool decodesAtCellSize: true
    readonly property int columns: 4
    readonly property real cardHeight: 128 + 54

    StickerSetsScreenModel {
        id: ownModel
        store: screen.store
    }
    Component.onCompleted: {
        screen.screenModel.reload()
        presentLater.start()
    }
    // Sheets set open before the screen showed open once it is in its window.
    Timer {
        id: presentLater
        interval: 0
        onTriggered: {
            if (screen.screenModel.createOpen) createSheet.open()
            if (screen.screenModel.openSet) detailSheet.open()
            if (screen.screenModel.hasDeleteTarget) deleteAlert.open()
        }
    }

    clip: true
    topMargin: 24
    bottomMargin: 24
    cellWidth: width / columns
    cellHeight: cardHeight + 16
    // Half a row built ahead on each side: at most two rows beyond the visible ones.
    cacheBuffer: cellHeight / 2
    boundsBehavior: Flickable.StopAtBounds
    // In the margin beside the grid, so it covers no card.
    ScrollBar.vertical: ScrollBar {
        parent: screen.parent
        anchors.top: screen.top
        anchors.bottom: screen.bottom
        anchors.left: screen.right
        anchors.leftMargin: 6
        policy: ScrollBar.AlwaysOn
    }
    model: screen.screenModel.loading ? null : screen.screenModel.stickerSets

    header: Column {
        width: screen.width
        spacing: 16
        bottomPadding: 16
        ContentScreenHeader {
            width: parent.width
            title: qsTr("Sticker Sets")
            buttonTitle: qsTr("Create New")
            explanation: qsTr("When a sticker set is assigned to an event, guests can put them on their creations in the app.")
            onButtonClicked: screen.screenModel.openCreate()
        }
        ContentLoadingSpinner {
            objectName: "stickerSetsSpinner"
            visible: screen.screenModel.loading
            width: parent.width
        }
    }
    footer: Column {
        width: screen.width
        ContentErrorBanner {
            objectName: "stickerSetsError"
            visible: screen.screenModel.error.length > 0
            message: screen.screenModel.error
        }
    }

    delegate: Item {
        id: cell
        objectName: "stickerSetCell"
        required property int index
        required property bool isAddTile
        required property string setId
        required property string title
        required property string countText
        required property bool isLibrary
        required property var previewUrls
        width: screen.cellWidth
        height: screen.cellHeight
        readonly property real cardWidth: ContentGridColumns.columnWidth(screen.width, screen.columns)
        readonly property real cardX: ContentGridColumns.cellOffset(screen.width, screen.columns, cell.index)

        ContentAddTile {
            objectName: "stickerSetsAddTile"
            visible: cell.isAddTile
            x: cell.cardX
            y: (screen.cardHeight - height) / 2
            width: cell.cardWidth
            title: qsTr("Create New")
            onClicked: screen.screenModel.openCreate()
        }
        StickerSetsScreenCard {
            visible: !cell.isAddTile
            x: cell.cardX
            width: cell.cardWidth
            height: screen.cardHeight
            title: cell.title
            countText: cell.countText
            isLibrary: cell.isLibrary
            previewUrls: cell.isAddTile ? [] : cell.previewUrls
            decodesAtCellSize: screen.decodesAtCellSize
            onOpen: screen.screenModel.openStickerSet(cell.setId)
            onDeleteRequested: screen.screenModel.requestDelete(cell.setId)
        }
    }

    StickerSetCreateSheet {
        id: createSheet
        parent: Overlay.overlay
        screenModel: screen.screenModel
    }
    StickerSetDetailHost {
        id: detailSheet
        parent: Overlay.overlay
        host: screen.screenModel.openSet
    }
    ContentDeleteAlert {
        id: deleteAlert
        objectName: "stickerSetDeleteAlert"
        parent: Overlay.overlay
        heading: screen.screenModel.deleteTitle
        onConfirmed: screen.screenModel.confirmDelete()
        onCancelled: screen.screenModel.cancelDelete()
    }

    Connections {
        target: screen.screenModel
        function onCreateOpenChanged() {
            if (screen.screenModel.createOpen && !createSheet.opened) createSheet.open()
            else if (!screen.screenModel.createOpen && createSheet.opened) createSheet.close()
        }
        function onOpenSetChanged() {
            if (screen.screenModel.openSet && !detailSheet.opened) detailSheet.open()
            else if (!screen.screenModel.openSet && detailSheet.opened) detailSheet.close()
        }
        function onDeleteTargetChanged() {
            if (screen.screenModel.hasDeleteTarget && !deleteAlert.opened) deleteAlert.open()
        }
    }
}
