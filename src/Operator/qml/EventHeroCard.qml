import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The event's header card, in its least form: the booth type as kicker, the
// name, and one control. A past event offers "Send gallery email"
// (sendGallery); an event this computer cannot start names the device that
// runs it; any other offers its start (start). `large` and `wide` are kept
// for the full card.
Rectangle {
    id: card
    objectName: "eventHeroCard"
    property EventDashboardViewModel dashboard
    property bool large: false
    property bool wide: true
    signal start()
    signal sendGallery()

    readonly property bool past: card.dashboard ? card.dashboard.isPastEvent : false
    readonly property bool startsHere: card.dashboard ? card.dashboard.canStartHere : true

    implicitHeight: heroColumn.implicitHeight + 48
    radius: 24
    color: EventUI.soft

    ColumnLayout {
        id: heroColumn
        anchors.fill: parent
        anchors.margins: 24
        spacing: 8

        Text {
            objectName: "heroKicker"
            Layout.fillWidth: true
            text: card.dashboard ? card.dashboard.boothType : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Fonts.tracked(Fonts.brand(12, Font.Bold), 0.6)
            color: EventUI.mute
        }
        Text {
            objectName: "heroName"
            Layout.fillWidth: true
            text: card.dashboard ? card.dashboard.displayName : ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Fonts.tracked(Fonts.lexend(28, Font.Bold), -0.8)
            color: EventUI.ink
        }
        Text {
            objectName: "heroDevice"
            visible: !card.past && !card.startsHere
            Layout.topMargin: 6
            text: card.dashboard ? card.dashboard.startLabel : ""
            textFormat: Text.PlainText
            font: Fonts.lexend(14, Font.Bold)
            color: EventUI.mute
        }
        AbstractButton {
            objectName: "heroAction"
            visible: card.past || card.startsHere
            Layout.topMargin: 6
            implicitHeight: 52
            implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
            leftPadding: 20
            rightPadding: 20
            topPadding: 0
            bottomPadding: 0
            hoverEnabled: false
            onClicked: card.past ? card.sendGallery() : card.start()
            background: Rectangle {
                radius: height / 2
                color: EventUI.ink
            }
            contentItem: Text {
                text: card.past ? qsTr("Send gallery email") : (card.dashboard ? card.dashboard.startLabel : "")
                textFormat: Text.PlainText
                font: Fonts.lexend(14, Font.Bold)
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
