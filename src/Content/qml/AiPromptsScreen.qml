// The grid's header and footer are components the view makes; Qt 6.4 refuses
// to run them as bound components, so this file's components are unbound.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// AiPromptsScreen(): the "AI Prompts" section of the content hub. A lazy
// grid of four columns that scrolls: its header holds the title row, the
// explanation, and the spinner or the empty line; one card per prompt; the
// error banner follows. It carries the creation sheet and the delete alert.
// Every decision is the model's.
GridView {
    id: screen
    objectName: "aiPromptsScreen"

    property ContentStore store
    // A model of its own unless one is given (the fixtures give theirs).
    property AiPromptsScreenModel screenModel: ownModel
    readonly property int columns: 4
    readonly property real cardWidth: ContentGridColumns.columnWidth(width, columns)

    AiPromptsScreenModel {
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
    cellHeight: cardWidth + 54 + 16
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
    model: screen.screenModel.contentState === AiPromptsScreenModel.Grid ? screen.screenModel.prompts : null

    header: Column {
        width: screen.width
        spacing: 16
        bottomPadding: 16
        ContentScreenHeader {
            width: parent.width
            title: qsTr("AI Prompts")
            buttonTitle: qsTr("Create New")
            explanation: qsTr("Assign a prompt to an event's template so guests can capture an AI-generated photo instead of (or alongside) a normal one.")
            onButtonClicked: screen.screenModel.openCreate()
        }
        ContentLoadingSpinner {
            objectName: "aiPromptsSpinner"
            visible: screen.screenModel.contentState === AiPromptsScreenModel.Loading
            width: parent.width
        }
        ContentEmptyText {
            objectName: "aiPromptsEmpty"
            visible: screen.screenModel.contentState === AiPromptsScreenModel.Empty
            width: parent.width
            text: qsTr("No AI prompts yet.")
        }
    }
    footer: Column {
        width: screen.width
        ContentErrorBanner {
            objectName: "aiPromptsError"
            visible: screen.screenModel.error.length > 0
            message: screen.screenModel.error
        }
    }

    delegate: Item {
        id: cell
        required property int index
        required property string promptId
        required property string name
        required property string aspectText
        required property string previewUrl
        required property bool showsWand
        width: screen.cellWidth
        height: screen.cellHeight

        AiPromptCard {
            x: ContentGridColumns.cellOffset(screen.width, screen.columns, cell.index)
            width: screen.cardWidth
            height: screen.cardWidth + 54
            name: cell.name
            aspectText: cell.aspectText
            previewUrl: cell.previewUrl
            showsWand: cell.showsWand
            onDeleteRequested: screen.screenModel.requestDelete(cell.promptId)
        }
    }

    AiPromptCreateSheet {
        id: createSheet
        parent: Overlay.overlay
        sheetModel: screen.screenModel.createSheet
        onClosed: screen.screenModel.closeCreate()
    }
    ContentDeleteAlert {
        id: deleteAlert
        objectName: "aiPromptDeleteAlert"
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
