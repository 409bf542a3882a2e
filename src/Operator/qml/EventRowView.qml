import QtQuick
import QtQuick.Layouts
import Vorquillane

// EventRowView(event:dim:onOpen:onDuplicate:onDelete:): one event as a
// compact row: a small square cover with the booth type over it, the name
// and the date, then the capture count. The same entry as the pad card, with
// the same actions: a click opens, a right click or a long press opens the
// menu, and a dimmed row is drawn at 0.6 and still works.
Item {
    id: row
    objectName: "eventRow"
    property string eventName
    property date eventDate
    property string boothType
    property bool needsBoothType: false
    property string coverImageUrl
    property int mediaCount: 0
    property bool dim: false
    // What lies behind the row, painted outside its rounded corners.
    property color backdrop: "white"
    readonly property EventEntryModel entry: entryModel
    signal open
    signal duplicate
    signal remove

    implicitWidth: 360
    implicitHeight: 60 + 28
    opacity: dim ? 0.6 : 1

    EventEntryModel {
        id: entryModel
        form: EventEntryModel.RowForm
        name: row.eventName
        eventDate: row.eventDate
        boothType: row.boothType
        needsBoothType: row.needsBoothType
        coverImageUrl: row.coverImageUrl
        mediaCount: row.mediaCount
    }

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: "white"
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 14

        Rectangle {
            objectName: "eventRowTile"
            Layout.preferredWidth: 60
            Layout.preferredHeight: 60
            color: "black"
            clip: true

            RetryingRemoteImage {
                objectName: "eventRowPhoto"
                anchors.fill: parent
                visible: entryModel.hasCover
                url: entryModel.coverUrl
                placeholder: Rectangle { color: "black" }
            }
            Rectangle {
                objectName: "eventRowVeil"
                anchors.fill: parent
                visible: entryModel.hasCover
                color: "black"
                opacity: 0.62
            }
            Text {
                objectName: "eventRowBoothType"
                anchors.centerIn: parent
                width: parent.width - 6
                horizontalAlignment: Text.AlignHCenter
                text: entryModel.boothText
                textFormat: Text.PlainText
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font: Fonts.lexend(entryModel.boothTextSize, Font.Bold)
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: entryModel.boothTextMinimumSize
                color: "white"
            }
            RoundedCornerMask {
                cornerRadius: 16
                maskColor: "white"
            }
        }

        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 3
            Text {
                objectName: "eventRowName"
                width: parent.width
                text: entryModel.name
                textFormat: Text.PlainText
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font: Fonts.brand(16, Font.Bold)
                color: EventUI.ink
            }
            Text {
                objectName: "eventRowDate"
                width: parent.width
                text: entryModel.dateText
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Fonts.brand(13, Font.Medium)
                color: EventUI.mute
            }
        }

        // The flexible space of at least 8 before the badge; the column takes the rest.
        Item {
            Layout.preferredWidth: 8
        }

        EventCaptureBadge {
            objectName: "eventRowBadge"
            Layout.alignment: Qt.AlignVCenter
            countText: entryModel.mediaCountText
            verticalPadding: 7
            fill: EventUI.soft
        }
    }

    // Rounds the corners; clipped to the entry, so nothing beside it is painted.
    Item {
        anchors.fill: parent
        clip: true
        RoundedCornerMask {
            cornerRadius: 22
            maskColor: row.backdrop
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 22
        color: "transparent"
        border.color: EventUI.line
        border.width: 1
    }

    MouseArea {
        objectName: "eventRowOpen"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) menu.popup()
            else row.open()
        }
        onPressAndHold: menu.popup()
    }

    EventEntryMenu {
        id: menu
        objectName: "eventRowMenu"
        onDuplicate: row.duplicate()
        onRemove: row.remove()
    }
}
