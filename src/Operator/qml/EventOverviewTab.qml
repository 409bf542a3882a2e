import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The dashboard's Overview tab, in its least form: the event's hero card.
// The callbacks the full tab offers are its signals. Below the card, the
// device's own print setup and sharing screens of the event, pushed onto
// `navigation`.
Item {
    id: overview
    objectName: "eventOverviewTab"
    property EventDashboardViewModel dashboard
    property EventStore store
    property StackView navigation
    signal start()
    signal sendGallery()
    signal seeAll()
    signal previewGallery()
    signal duplicate()
    signal deleteRequested()

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        anchors.topMargin: 16
        spacing: 16

        EventHeroCard {
            Layout.fillWidth: true
            dashboard: overview.dashboard
            large: true
            wide: true
            onStart: overview.start()
            onSendGallery: overview.sendGallery()
        }
        EventDeviceSetupButtons {
            store: overview.store
            eventID: overview.dashboard ? overview.dashboard.eventId : ""
            navigation: overview.navigation
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
