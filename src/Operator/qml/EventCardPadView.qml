import QtQuick
import QtQuick.Controls
import Vorquillane

// One event's card in the events list, in its least form: the cover over
// the name and the date, and a menu with Edit info, Duplicate and Delete (Delete asks
// first: the deletion can't be undone). The whole card opens the event; a
// dimmed card is drawn at 0.6 opacity.
Item {
    id: card
    objectName: "eventCard"
    property string eventId
    property string eventName
    property string coverUrl
    property string dateText
    // The delete confirmation's message.
    property string deleteMessage
    property bool dim: false
    signal open
    signal duplicate
    signal editInfo
    signal remove

    implicitWidth: 260
    implicitHeight: cover.height + 70
    opacity: dim ? 0.6 : 1

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: "white"
        border.color: EventUI.line
        border.width: 1
    }

    Item {
        id: cover
        x: 1
        y: 1
        width: card.width - 2
        height: Math.round(width * 0.6)
        clip: true
        RetryingRemoteImage {
            anchors.fill: parent
            url: card.coverUrl
        }
        RoundedCornerMask {
            cornerRadius: 17
            maskColor: "white"
        }
    }

    MouseArea {
        objectName: "eventCardOpen"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.open()
    }

    Column {
        x: 16
        anchors.top: cover.bottom
        anchors.topMargin: 12
        width: card.width - 60
        spacing: 4
        Text {
            objectName: "eventCardName"
            width: parent.width
            text: card.eventName
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Fonts.brand(15, Font.DemiBold)
            color: EventUI.ink
        }
        Text {
            width: parent.width
            text: card.dateText
            textFormat: Text.PlainText
            font: Fonts.brand(12, Font.Medium)
            color: EventUI.mute
        }
    }

    EventIconView {
        objectName: "eventCardMenuButton"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.top: cover.bottom
        anchors.topMargin: 18
        name: "dots"
        size: 22
        color: EventUI.mute
        TapHandler {
            onTapped: cardMenu.popup()
        }
    }

    Menu {
        id: cardMenu
        MenuItem {
            objectName: "editEventInfoItem"
            text: qsTr("Edit info")
            onTriggered: card.editInfo()
        }
        MenuItem {
            objectName: "duplicateEventItem"
            text: qsTr("Duplicate event")
            onTriggered: card.duplicate()
        }
        MenuItem {
            objectName: "deleteEventItem"
            text: qsTr("Delete event")
            onTriggered: deleteConfirm.open()
        }
    }

    Dialog {
        id: deleteConfirm
        objectName: "deleteEventConfirm"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 360
        title: qsTr("Delete event?")
        Label {
            objectName: "deleteEventMessage"
            width: 320
            text: card.deleteMessage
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
                onClicked: {
                    deleteConfirm.close()
                    card.remove()
                }
            }
            Button {
                text: qsTr("Cancel")
                onClicked: deleteConfirm.close()
            }
        }
    }
}
