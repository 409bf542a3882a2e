pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// SharingSettingsView(store:eventID:onDone:): the device's own sharing
// options of one event on Brand.black: the header "Sharing Settings", the
// dashboard banner while the event is linked to the service, then one
// toggle row per sharing option, 8 apart, 24 in from every side, in a
// scroll view; the rows are disabled while the banner shows. Every tap is
// stored at once (SharingSettingsViewModel); done() is the only way out.
Rectangle {
    id: view
    objectName: "sharingSettingsView"
    property EventStore store
    property string eventID
    property alias model: sharing
    signal done()

    color: Brand.black

    SharingSettingsViewModel {
        id: sharing
        store: view.store
        eventID: view.eventID
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SettingsScreenHeader {
            Layout.fillWidth: true
            title: "Sharing Settings"
            subtitle: "QR code, AirDrop, and cloud sharing options"
            onDone: view.done()
        }
        ManagedByDashboardBanner {
            visible: sharing.showsBanner
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
        }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                objectName: "sharingRows"
                x: 24
                y: 24
                width: scroll.availableWidth - 48
                spacing: 8
                enabled: sharing.rowsEnabled

                Repeater {
                    model: sharing.rows
                    delegate: ToggleRow {
                        required property int index
                        required property string optionId
                        required property string optionTitle
                        required property string optionImage
                        required property bool optionOn
                        objectName: "sharingRow_" + optionId
                        title: optionTitle
                        systemImage: optionImage
                        isOn: optionOn
                        Layout.fillWidth: true
                        onToggled: on => sharing.setOption(index, on)
                    }
                }
                Item {
                    implicitHeight: 24
                }
            }
        }
    }
}
