pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// One section of the events list: its title (26 above, 10 below), then its
// events as cards in columns of 230–300 points, 20 apart both ways. A card's
// "Delete event" asks here first: the deletion can't be undone.
Column {
    id: section
    property string title
    property EventCardListModel events
    property bool dim: false
    property EventsListModel listModel

    readonly property real cardWidth: listModel ? listModel.columnWidth(width) : width

    topPadding: 26
    spacing: 10

    EventsListSectionModel {
        id: sectionModel
        listModel: section.listModel
    }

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
                required coverImageUrl
                required eventDate
                required boothType
                required needsBoothType
                required mediaCount
                width: section.cardWidth
                eventName: name
                dim: section.dim
                offersEditInfo: true
                onOpen: if (section.listModel) section.listModel.open(eventID)
                onDuplicate: if (section.listModel) section.listModel.duplicate(eventID)
                onEditInfo: if (section.listModel) section.listModel.editInfo(eventID)
                onRemove: sectionModel.askToDelete(eventID, name)
            }
        }
    }

    Dialog {
        id: deleteConfirm
        objectName: "deleteEventConfirm"
        visible: sectionModel.confirmShown
        onClosed: sectionModel.cancelDelete()
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 360
        title: qsTr("Delete event?")
        Label {
            objectName: "deleteEventMessage"
            width: 320
            text: sectionModel.confirmMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
        }
        footer: Row {
            padding: 12
            spacing: 12
            layoutDirection: Qt.RightToLeft
            Button {
                objectName: "deleteEventConfirmButton"
                text: qsTr("Delete")
                palette.buttonText: Vorquil.red
                onClicked: sectionModel.confirmDelete()
            }
            Button {
                text: qsTr("Cancel")
                onClicked: sectionModel.cancelDelete()
            }
        }
    }
}
