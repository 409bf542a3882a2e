import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The dark header card of an event: kicker, headline and one control (the
// finished event's "Send gallery email", an inert "Start on …" capsule for a
// booth another device runs, or the swipe bar), plus the event-day support
// line. The dashboard gives `dashboard`; a view that wants a set card gives
// `model` instead. Every text and size is the model's.
Rectangle {
    id: card
    objectName: "eventHeroCard"
    property EventDashboardViewModel dashboard
    property bool large: false
    property bool wide: true
    property EventHeroCardModel model: ownModel
    signal start()
    signal sendGallery()

    EventHeroCardModel {
        id: ownModel
        boothType: card.dashboard ? card.dashboard.boothType : ""
        isPast: card.dashboard ? card.dashboard.isPastEvent : false
        supportPhone: card.dashboard ? card.dashboard.supportPhoneToday : ""
        large: card.large
        wide: card.wide
    }

    readonly property real controlWidth: Math.min(heroColumn.width, card.model.controlMaximumWidth)

    implicitHeight: heroColumn.implicitHeight + 2 * card.model.paddingVertical
    radius: card.model.cornerRadius
    color: EventUI.ink

    ColumnLayout {
        id: heroColumn
        anchors.fill: parent
        anchors.leftMargin: card.model.paddingHorizontal
        anchors.rightMargin: card.model.paddingHorizontal
        anchors.topMargin: card.model.paddingVertical
        anchors.bottomMargin: card.model.paddingVertical
        spacing: 0

        Text {
            objectName: "heroKicker"
            Layout.fillWidth: true
            text: card.model.kicker
            textFormat: Text.PlainText
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font: Fonts.tracked(Fonts.brand(12, Font.DemiBold), 0.3)
            color: Qt.rgba(1, 1, 1, 0.6)
        }
        Text {
            objectName: "heroHeadline"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: card.model.headline
            textFormat: Text.PlainText
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font: Fonts.tracked(Fonts.lexend(card.model.headlineSize, Font.Bold), card.model.headlineTracking)
            color: "white"
        }

        AbstractButton {
            objectName: "heroSendGallery"
            visible: card.model.control === "sendGallery"
            Layout.fillWidth: true
            Layout.topMargin: 18
            hoverEnabled: false
            leftPadding: 22
            rightPadding: 6
            topPadding: 6
            bottomPadding: 6
            onClicked: card.sendGallery()
            background: Rectangle {
                radius: height / 2
                color: "white"
            }
            contentItem: RowLayout {
                Text {
                    text: qsTr("Send gallery email")
                    textFormat: Text.PlainText
                    font: Fonts.lexend(16, Font.DemiBold)
                    color: EventUI.ink
                }
                Item {
                    Layout.fillWidth: true
                }
                Rectangle {
                    implicitWidth: 44
                    implicitHeight: 44
                    radius: 22
                    color: EventUI.ink
                    EventIconView {
                        anchors.centerIn: parent
                        name: "arrow"
                        size: 20
                        color: "white"
                        weight: 1.8
                    }
                }
            }
        }

        Rectangle {
            objectName: "heroElsewhere"
            visible: card.model.control === "elsewhere"
            Layout.fillWidth: true
            Layout.topMargin: 18
            implicitHeight: 44 + 12
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.12)
            Accessible.role: Accessible.StaticText
            Accessible.name: card.model.elsewhereLabel

            Rectangle {
                x: 6
                y: 6
                width: 44
                height: 44
                radius: 22
                color: Qt.rgba(1, 1, 1, 0.12)
                EventIconView {
                    anchors.centerIn: parent
                    name: "arrow"
                    size: 20
                    color: Qt.rgba(1, 1, 1, 0.55)
                    weight: 1.8
                }
            }
            Text {
                x: 50
                width: parent.width - 50 - 6 - 44
                height: parent.height
                text: card.model.elsewhereLabel
                textFormat: Text.PlainText
                font: Fonts.lexend(16, Font.DemiBold)
                color: Qt.rgba(1, 1, 1, 0.5)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }

        SwipeToStartBar {
            objectName: "heroSwipeBar"
            visible: card.model.control === "swipe"
            Layout.preferredWidth: card.controlWidth
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: card.model.swipeGap
            label: card.model.swipeLabel
            large: card.model.large
            handleSize: card.model.swipeHandleSize
            onComplete: card.start()
        }

        EventSupportCallButton {
            objectName: "heroSupport"
            visible: card.model.showsSupport
            Layout.preferredWidth: card.controlWidth
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 14
            phone: card.model.supportPhone
            accessibleName: card.model.supportAccessibleName
            onCall: card.model.callSupport()
        }
    }
}
