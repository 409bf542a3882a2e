// The grid's header and footer are components the view makes; Qt 6.4 refuses
// to run them as bound components, so this file's components are unbound.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// AttractScreensScreen(): the "Attract Screens" section of the content hub.
// A lazy grid of three columns that scrolls: its header holds the title
// row, the explanation, and the spinner or the empty line; one card per
// screen (a flat colour preview: nothing is loaded); the error banner
// follows. It carries the creation sheet and the delete alert. Every
// decision is the model's.
GridView {
    id: screen
    objectName: "attractScreensScreen"

    property ContentStore store
    // A model of its own unless one is given (the fixtures give theirs).
    property AttractScreensScreenModel screenModel: ownModel
    readonly property int columns: 3
    readonly property real cardWidth: ContentGridColumns.columnWidth(width, columns)
    readonly property real cardHeight: 128 + 48

    AttractScreensScreenModel {
        id: ownModel
        store: screen.store
    }
    Component.onCompleted: {
        screen.screenModel.reload()
        presentLater.start()
    }
    Timer {
        id: presentLater
        interval: 0
        onTriggered: {
            if (screen.screenModel.createSheet) createSheet.open()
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
    model: screen.screenModel.contentState === AttractScreensScreenModel.Grid ? screen.screenModel.screens : null

    header: Column {
        width: screen.width
        spacing: 16
        bottomPadding: 16
        ContentScreenHeader {
            width: parent.width
            title: qsTr("Attract Screens")
            buttonTitle: qsTr("Create New")
            explanation: qsTr("The idle screen guests see between sessions — assign one from the Interface tab's Attract Screen section.")
            onButtonClicked: screen.screenModel.openCreate()
        }
        ContentLoadingSpinner {
            objectName: "attractScreensSpinner"
            visible: screen.screenModel.contentState === AttractScreensScreenModel.Loading
            width: parent.width
        }
        ContentEmptyText {
            objectName: "attractScreensEmpty"
            visible: screen.screenModel.contentState === AttractScreensScreenModel.Empty
            width: parent.width
            text: qsTr("No attract screens yet.")
        }
    }
    footer: Column {
        width: screen.width
        ContentErrorBanner {
            objectName: "attractScreensError"
            visible: screen.screenModel.error.length > 0
            message: screen.screenModel.error
        }
    }

    delegate: Item {
        id: cell
        required property int index
        required property string screenId
        required property string name
        required property color previewColor
        required property real previewAspect
        required property bool hasVideo
        width: screen.cellWidth
        height: screen.cellHeight

        AttractScreenCard {
            x: ContentGridColumns.cellOffset(screen.width, screen.columns, cell.index)
            width: screen.cardWidth
            height: screen.cardHeight
            name: cell.name
            previewColor: cell.previewColor
            previewSize: screen.screenModel.previewSize(cell.previewAspect, screen.cardWidth)
            hasVideo: cell.hasVideo
            onDeleteRequested: screen.screenModel.requestDelete(cell.screenId)
        }
    }

    AttractScreenCreateSheet {
        id: createSheet
        parent: Overlay.overlay
        sheetModel: screen.screenModel.createSheet
        onClosed: screen.screenModel.closeCreate()
    }
    ContentDeleteAlert {
        id: deleteAlert
        objectName: "attractScreenDeleteAlert"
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
        function onDeleteTargetChanged() {
            if (screen.screenModel.hasDeleteTarget && !deleteAlert.opened) deleteAlert.open()
        }
    }
}
