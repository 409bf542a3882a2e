pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// The check before an event starts: a header with the back button, one card
// of check items (icon, title, status text) and a bottom bar with Start,
// in a column at most 640 wide. Light in any appearance. The items and the
// start gate come from the model; the view starts its run when shown and the
// run ends with the model.
Rectangle {
    id: check
    objectName: "systemCheckView"

    // The application and the local id of the event to check (the view's own
    // model reads the event from the event store).
    property QtObject app
    property string eventId
    property SystemCheckModel model: ownModel
    // Off for pictures of a fixed state.
    property bool autoStart: true

    property string eventName: check.model ? check.model.eventName : ""
    property string boothType: check.model ? check.model.boothType : ""
    signal next()
    signal close()

    readonly property color systemCheckRed: Qt.rgba(0.86, 0.16, 0.16, 1.0)

    color: "white"

    SystemCheckModel {
        id: ownModel
        app: check.app
        eventId: check.eventId
    }

    Component.onCompleted: if (check.autoStart && check.model) check.model.start()

    TapHandler {}

    Item {
        id: column
        objectName: "systemCheckColumn"
        width: Math.min(check.width, 640)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: bar.top

        readonly property real cardAreaHeight: cardArea.implicitHeight
        readonly property bool cardFits: cardAreaHeight <= column.height - header.height

        Item {
            id: content
            width: parent.width
            height: column.cardFits ? header.height + column.cardAreaHeight : column.height
            y: column.cardFits ? Math.round((column.height - height) / 2) : 0

            Row {
                id: header
                objectName: "systemCheckHeader"
                x: 20
                width: parent.width - 40
                topPadding: 8
                spacing: 16

                EventCircleButton {
                    objectName: "systemCheckBack"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "back"
                    size: 48
                    fill: "white"
                    bordered: true
                    onAction: check.close()
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: header.width - 48 - header.spacing
                    spacing: 4
                    Text {
                        objectName: "systemCheckTitle"
                        width: parent.width
                        height: 40
                        text: qsTr("System check")
                        textFormat: Text.PlainText
                        font: Fonts.tracked(Fonts.lexend(32, Font.Bold), -1)
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.floor(32 * 0.7)
                        maximumLineCount: 1
                        verticalAlignment: Text.AlignVCenter
                        color: EventUI.ink
                    }
                    Text {
                        objectName: "systemCheckSubtitle"
                        width: parent.width
                        text: qsTr("%1 · %2").arg(check.eventName).arg(check.boothType)
                        textFormat: Text.PlainText
                        font: Fonts.brand(14, Font.Medium)
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: EventUI.mute
                    }
                }
            }

            Flickable {
                id: scroller
                objectName: "systemCheckScroll"
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                contentWidth: width
                contentHeight: cardArea.implicitHeight
                interactive: !column.cardFits
                clip: !column.cardFits
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: column.cardFits ? ScrollBar.AlwaysOff : ScrollBar.AlwaysOn
                }

                Item {
                    id: cardArea
                    width: scroller.width
                    implicitHeight: card.height + 18 + 16

                    Rectangle {
                        id: card
                        objectName: "checkCard"
                        x: 20
                        y: 18
                        width: cardArea.width - 40
                        height: rows.implicitHeight
                        radius: 22
                        color: "white"
                        border.width: 1
                        border.color: EventUI.line

                        Column {
                            id: rows
                            width: parent.width
                            Repeater {
                                model: check.model ? check.model.rows : null
                                delegate: Item {
                                    id: row
                                    required property int index
                                    required property string title
                                    required property string statusState
                                    required property string statusText
                                    required property bool isLast
                                    objectName: "checkRow" + index
                                    width: rows.width
                                    height: Math.max(30, texts.implicitHeight) + 30

                                    Item {
                                        id: icon
                                        objectName: "phoneStatusIcon"
                                        x: 16
                                        width: 30
                                        height: 30
                                        anchors.verticalCenter: parent.verticalCenter

                                        Rectangle {
                                            anchors.fill: parent
                                            radius: 15
                                            visible: row.statusState !== "checking"
                                            color: row.statusState === "ok" ? EventUI.ink
                                                 : row.statusState === "error" ? check.systemCheckRed : "transparent"
                                            border.width: row.statusState === "warning" ? 2 : 0
                                            border.color: EventUI.ink
                                        }
                                        EventIconView {
                                            anchors.centerIn: parent
                                            visible: row.statusState === "ok"
                                            name: "check"
                                            size: 15
                                            weight: 2.6
                                            color: "white"
                                        }
                                        Text {
                                            anchors.centerIn: parent
                                            visible: row.statusState === "warning" || row.statusState === "error"
                                            text: qsTr("!")
                                            textFormat: Text.PlainText
                                            font: Fonts.lexend(row.statusState === "error" ? 15 : 14, Font.Bold)
                                            color: row.statusState === "error" ? "white" : EventUI.ink
                                        }
                                        BrandSpinner {
                                            anchors.centerIn: parent
                                            visible: row.statusState === "checking"
                                            color: EventUI.ink
                                            size: 20
                                            lineWidth: 2
                                        }
                                    }

                                    Column {
                                        id: texts
                                        anchors.left: icon.right
                                        anchors.leftMargin: 14
                                        anchors.right: parent.right
                                        anchors.rightMargin: 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 2
                                        Text {
                                            width: parent.width
                                            text: row.title
                                            textFormat: Text.PlainText
                                            font: Fonts.brand(15, Font.Bold)
                                            color: EventUI.ink
                                        }
                                        Text {
                                            objectName: "statusText"
                                            width: parent.width
                                            text: row.statusText
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            font: Fonts.brand(12.5, row.statusState === "error" ? Font.DemiBold : Font.Medium)
                                            color: row.statusState === "error" ? check.systemCheckRed : EventUI.mute
                                            Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.OutQuad } }
                                        }
                                    }

                                    Rectangle {
                                        objectName: "checkDivider"
                                        visible: !row.isLast
                                        x: 60
                                        width: parent.width - 60
                                        height: 1
                                        anchors.bottom: parent.bottom
                                        color: EventUI.line
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Item {
        id: bar
        objectName: "systemCheckBar"
        width: column.width
        height: 12 + startFrame.height + 12
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom

        Rectangle {
            id: startFrame
            anchors.centerIn: parent
            width: startButton.width + 14
            height: startButton.height + 14
            radius: height / 2
            color: "white"
            border.width: 1
            border.color: EventUI.line

            AbstractButton {
                id: startButton
                objectName: "systemCheckStart"
                anchors.centerIn: parent
                implicitHeight: 58
                leftPadding: 52
                rightPadding: 52
                hoverEnabled: false
                enabled: check.model ? !check.model.startBlocked : false
                opacity: enabled ? 1.0 : 0.35
                onClicked: check.next()
                background: Rectangle {
                    radius: height / 2
                    color: EventUI.ink
                }
                contentItem: Text {
                    text: check.model ? check.model.startLabel : ""
                    textFormat: Text.PlainText
                    font: Fonts.lexend(17, Font.DemiBold)
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
