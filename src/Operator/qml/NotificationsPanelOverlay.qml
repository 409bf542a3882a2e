import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The notifications panel over a dimmed window: the service's notifications
// page in a white card, signed in through the hand-off; its application links
// go to `open`. A tap on the backdrop closes it, one on the card does not.
Item {
    id: overlay
    objectName: "notificationsPanelOverlay"
    readonly property NotificationsPanelOverlayModel model: panel
    signal close()
    signal open(url link)

    NotificationsPanelOverlayModel {
        id: panel
    }
    Component.onCompleted: panel.load()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
        InputShield {
            objectName: "notificationsBackdrop"
            anchors.fill: parent
            onClicked: overlay.close()
        }
    }

    SoftShadow {
        anchors.fill: card
        cornerRadius: 28
        blur: 40
        offsetY: 16
        strength: 0.35
    }

    Rectangle {
        id: card
        objectName: "notificationsCard"
        anchors.centerIn: parent
        width: Math.max(0, Math.min(560, overlay.width - 48))
        height: Math.max(0, Math.min(700, overlay.height - 48))
        radius: 28
        color: "white"
        clip: true
        // Taps on the card stay on the card.
        InputShield {
            anchors.fill: parent
        }

        BusyIndicator {
            objectName: "notificationsSpinner"
            anchors.centerIn: parent
            visible: !panel.showsPage && !panel.showsError
            running: visible
        }

        ColumnLayout {
            objectName: "notificationsError"
            anchors.centerIn: parent
            width: parent.width - 64
            visible: panel.showsError
            spacing: 16
            Text {
                objectName: "notificationsErrorMessage"
                Layout.fillWidth: true
                text: panel.errorMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Fonts.system(15, Font.Normal)
                color: Qt.rgba(0, 0, 0, 0.7)
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 10
                Button {
                    objectName: "notificationsTryAgain"
                    text: qsTr("Try again")
                    highlighted: true
                    onClicked: panel.load()
                }
                Button {
                    objectName: "notificationsClose"
                    text: qsTr("Close")
                    onClicked: overlay.close()
                }
            }
        }

        Loader {
            id: pageLoader
            objectName: "notificationsPage"
            anchors.fill: parent
            active: panel.showsPage
            sourceComponent: pageComponent
            onLoaded: (pageLoader.item as EmbeddedWebView).url = panel.url
        }
        Connections {
            target: pageLoader.item as EmbeddedWebView
            function onResult(link: url) { overlay.open(link) }
        }
        Component {
            id: pageComponent
            EmbeddedWebView {}
        }
    }
}
