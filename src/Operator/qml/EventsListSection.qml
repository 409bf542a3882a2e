pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// One section of the events list: its title (26 above, 10 below), then its
// events as cards in columns of 230–300 points, 20 apart both ways.
Column {
    id: section
    property string title
    property EventCardListModel events
    property bool dim: false
    property EventsListModel listModel

    readonly property real cardWidth: listModel ? listModel.columnWidth(width) : width

    topPadding: 26
    spacing: 10

    Text {
        text: section.title
        textFormat: Text.PlainText
        font: Fonts.tracked(Fonts.brand(11, Font.Bold), 1.2)
        color: EventUI.mute
    }

    Flow {
        width: section.width
        spacing: 20
        Repeater {
            model: section.events
            EventCardPadView {
                required property string eventID
                required property string name
                required property string coverImageUrl
                required property date eventDate
                width: section.cardWidth
                eventId: eventID
                eventName: name
                coverUrl: coverImageUrl
                dateText: section.listModel ? section.listModel.dateText(eventDate) : ""
                deleteMessage: section.listModel ? section.listModel.deleteConfirmMessage(name) : ""
                dim: section.dim
                onOpen: if (section.listModel) section.listModel.open(eventID)
                onDuplicate: if (section.listModel) section.listModel.duplicate(eventID)
                onEditInfo: if (section.listModel) section.listModel.editInfo(eventID)
                onRemove: if (section.listModel) section.listModel.deleteEvent(eventID)
            }
        }
    }
}
