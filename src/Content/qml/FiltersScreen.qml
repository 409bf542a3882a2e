// The grid's header and footer are components the view makes; Qt 6.4 refuses
// to run them as bound components, so this file's components are unbound.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Vorquillane

// FiltersScreen(): the "Color Filters" section of the content hub. A lazy
// grid of four columns that scrolls: its header holds the title row, the
// explanation, the upload's error and the spinner while a load runs; its
// cells are the add tile and one card per filter; the error banner follows.
// The button and the tile open the cube file picker. Every decision is the
// model's.
GridView {
    id: screen
    objectName: "filtersScreen"

    property ContentStore store
    // A model of its own unless one is given (the fixtures give theirs).
    property FiltersScreenModel screenModel: ownModel
    readonly property int columns: 4
    readonly property real cardHeight: 96 + 54

    FiltersScreenModel {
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
        onTriggered: if (screen.screenModel.hasDeleteTarget) deleteAlert.open()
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
    model: screen.screenModel.loading ? null : screen.screenModel.filters

    header: Column {
        width: screen.width
        spacing: 16
        bottomPadding: 16
        ContentScreenHeader {
            width: parent.width
            title: qsTr("Color Filters")
            buttonTitle: qsTr("Upload a Filter")
            explanation: qsTr("Each upload is a single filter — assign any number of them to an event and guests get color filters applied to their photos on the device.")
            onButtonClicked: cubeImporter.open()
        }
        ContentErrorBanner {
            objectName: "filtersUploadError"
            visible: screen.screenModel.uploadError.length > 0
            message: screen.screenModel.uploadError
        }
        ContentLoadingSpinner {
            objectName: "filtersSpinner"
            visible: screen.screenModel.loading
            width: parent.width
        }
    }
    footer: Column {
        width: screen.width
        ContentErrorBanner {
            objectName: "filtersError"
            visible: screen.screenModel.error.length > 0
            message: screen.screenModel.error
        }
    }

    delegate: Item {
        id: cell
        required property int index
        required property bool isAddTile
        required property string filterId
        required property string title
        required property string kindText
        required property bool isLibrary
        width: screen.cellWidth
        height: screen.cellHeight
        readonly property real cardWidth: ContentGridColumns.columnWidth(screen.width, screen.columns)
        readonly property real cardX: ContentGridColumns.cellOffset(screen.width, screen.columns, cell.index)

        ContentAddTile {
            objectName: "filtersAddTile"
            visible: cell.isAddTile
            x: cell.cardX
            y: (screen.cardHeight - height) / 2
            width: cell.cardWidth
            title: qsTr("Upload a Filter")
            onClicked: cubeImporter.open()
        }
        FilterCard {
            visible: !cell.isAddTile
            x: cell.cardX
            width: cell.cardWidth
            height: screen.cardHeight
            title: cell.title
            kindText: cell.kindText
            isLibrary: cell.isLibrary
            renaming: screen.screenModel.renamingID.length > 0 && screen.screenModel.renamingID === cell.filterId
            renameValue: screen.screenModel.renameValue
            onRenameEdited: text => screen.screenModel.renameValue = text
            onRenameCommitted: screen.screenModel.commitRename()
            onRenameRequested: screen.screenModel.startRename(cell.filterId)
            onDeleteRequested: screen.screenModel.requestDelete(cell.filterId)
        }
    }

    FileDialog {
        id: cubeImporter
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Cube LUT files (*.cube)"), qsTr("Text files (*.txt *.cube)")]
        onAccepted: screen.screenModel.upload(cubeImporter.selectedFile)
    }
    ContentDeleteAlert {
        id: deleteAlert
        objectName: "filterDeleteAlert"
        parent: Overlay.overlay
        heading: qsTr("Delete this filter?")
        onConfirmed: screen.screenModel.confirmDelete()
        onCancelled: screen.screenModel.cancelDelete()
    }
    Connections {
        target: screen.screenModel
        function onDeleteTargetChanged() {
            if (screen.screenModel.hasDeleteTarget && !deleteAlert.opened) deleteAlert.open()
        }
    }
}
