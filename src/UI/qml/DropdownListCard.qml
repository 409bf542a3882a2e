pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Vorquillane

// The list of a dropdown, framed to exactly width × height by its owner
// (DropdownGeometry): AppTheme.card in a 14-point rounded rectangle with a
// 1-point AppTheme.border line and a soft shadow, its rows 40 points high
// and scrolling, with scroll indicators only when they do not all fit. With
// no rows it shows `emptyMessage` (when given). When it is first shown the
// selected row is scrolled to the middle. Choosing a row closes the menu
// first (close()) and then runs the row's action.
Item {
    id: card
    // The menu's AppMenuRow list.
    property var rows: []
    property string emptyMessage
    property string selectedID
    signal close()

    // Scrolls the selected row to the middle; each time the card is shown.
    function centreSelection() {
        for (let i = 0; i < card.rows.length; ++i) {
            if (card.rows[i].rowId === card.selectedID) {
                list.positionViewAtIndex(i, ListView.Center)
                return
            }
        }
        list.positionViewAtBeginning()
    }
    onVisibleChanged: {
        if (card.visible)
            card.centreSelection()
    }

    readonly property bool scrolls: DropdownGeometry.natural(card.rows.length) > card.height

    // The shadow (where the renderer runs shader effects) under the face.
    DropShadow {
        anchors.fill: face
        source: face
        color: Qt.rgba(0, 0, 0, 0.16)
        radius: 20
        samples: 41
        verticalOffset: 6
        horizontalOffset: 0
        transparentBorder: true
    }

    Rectangle {
        id: face
        objectName: "listCardFace"
        anchors.fill: parent
        radius: 14
        color: AppTheme.card
        clip: true

        Text {
            objectName: "listCardMessage"
            visible: card.rows.length === 0 && card.emptyMessage.length > 0
            width: parent.width
            leftPadding: 14
            rightPadding: 14
            topPadding: 10
            bottomPadding: 10
            text: card.emptyMessage
            textFormat: Text.PlainText
            font: Fonts.brand(14, Font.Normal)
            color: AppTheme.textSecondary
            wrapMode: Text.Wrap
        }

        ListView {
            id: list
            objectName: "listCardRows"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: card.rows
            ScrollBar.vertical: ScrollBar {
                objectName: "listCardScrollBar"
                policy: card.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            delegate: AppDropdownMenuRowView {
                required property AppMenuRow modelData
                width: ListView.view.width
                height: 40
                row: modelData
                isSelected: modelData.rowId === card.selectedID
                onChosen: {
                    const chosenRow = modelData
                    card.close()
                    chosenRow.choose()
                }
            }
            Component.onCompleted: card.centreSelection()
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.color: AppTheme.border
        border.width: 1
    }
}
