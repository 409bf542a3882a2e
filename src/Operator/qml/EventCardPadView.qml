import QtQuick
import Vorquillane

// EventCardPadView(event:dim:onOpen:onDuplicate:onDelete:): one event as a
// card: its cover (darkened) with the booth type and the capture count over
// it, then the name and the date. A click opens the event; a right click or a
// long press opens its menu. A dimmed card is drawn at 0.6 and still works.
// EventEntryModel decides the texts and whether the cover may be fetched.
Item {
    id: card
    objectName: "eventCard"
    property string eventName
    property date eventDate
    property string boothType
    property bool needsBoothType: false
    property string coverImageUrl
    property int mediaCount: 0
    property bool dim: false
    // The events list's extra menu item.
    property bool offersEditInfo: false
    // What lies behind the card, painted outside its rounded corners.
    property color backdrop: "white"
    readonly property EventEntryModel entry: entryModel
    signal open
    signal duplicate
    signal remove
    signal editInfo

    implicitWidth: 260
    implicitHeight: cover.height + textBlock.implicitHeight + 32
    opacity: dim ? 0.6 : 1

    EventEntryModel {
        id: entryModel
        form: EventEntryModel.PadCardForm
        name: card.eventName
        eventDate: card.eventDate
        boothType: card.boothType
        needsBoothType: card.needsBoothType
        coverImageUrl: card.coverImageUrl
        mediaCount: card.mediaCount
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Rectangle {
        id: cover
        objectName: "eventCardCover"
        width: card.width
        height: Math.round(card.width / 0.88)
        color: KitColors.coverPlaceholder
        clip: true

        RetryingRemoteImage {
            objectName: "eventCardPhoto"
            anchors.fill: parent
            visible: entryModel.hasCover
            url: entryModel.coverUrl
            placeholder: Item {}
        }
        Rectangle {
            objectName: "eventCardVeil"
            anchors.fill: parent
            visible: entryModel.hasCover
            color: "black"
            opacity: 0.55
        }
        Text {
            objectName: "eventCardBoothType"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 18
            text: entryModel.boothText
            textFormat: Text.PlainText
            // A long booth type wraps upwards from the bottom corner.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Fonts.tracked(Fonts.lexend(30, Font.Bold), -0.6)
            color: "white"
        }
        EventCaptureBadge {
            objectName: "eventCardBadge"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 14
            countText: entryModel.mediaCountText
            verticalPadding: 6
            fill: "white"
        }
    }

    Column {
        id: textBlock
        x: 18
        anchors.top: cover.bottom
        anchors.topMargin: 16
        width: card.width - 36
        spacing: 4
        Text {
            objectName: "eventCardName"
            width: parent.width
            text: entryModel.name
            textFormat: Text.PlainText
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font: Fonts.tracked(Fonts.lexend(18, Font.DemiBold), -0.3)
            color: EventUI.ink
        }
        Text {
            objectName: "eventCardDate"
            width: parent.width
            text: entryModel.dateText
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Fonts.brand(13.5, Font.Medium)
            color: EventUI.mute
        }
    }

    // Rounds the corners; clipped to the entry, so nothing beside it is painted.
    Item {
        anchors.fill: parent
        clip: true
        RoundedCornerMask {
            cornerRadius: 26
            maskColor: card.backdrop
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 26
        color: "transparent"
        border.color: EventUI.line
        border.width: 1
    }

    MouseArea {
        objectName: "eventCardOpen"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) menu.popup()
            else card.open()
        }
        onPressAndHold: menu.popup()
    }

    EventEntryMenu {
        id: menu
        objectName: "eventCardMenu"
        offersEditInfo: card.offersEditInfo
        onEditInfo: card.editInfo()
        onDuplicate: card.duplicate()
        onRemove: card.remove()
    }
}
