import QtQuick
import QtQuick.Layouts
import Vorquillane

// The dashboard's Overview tab, in its least form: the event's hero card.
// The callbacks the full tab offers are its signals.
Item {
    id: overview
    objectName: "eventOverviewTab"
    property EventDashboardViewModel dashboard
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
        Item {
            Layout.fillHeight: true
        }
    }
}
