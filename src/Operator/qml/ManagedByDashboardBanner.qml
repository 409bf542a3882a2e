import QtQuick
import QtQuick.Layouts
import Vorquillane

// ManagedByDashboardBanner: the notice over an event that belongs to the web
// dashboard: a lock and one line saying that editing here is disabled, 14
// points inside a Brand.surface rounded rectangle (radius 12). The caller
// places it with 24 points left and right and 16 above.
Rectangle {
    id: banner
    objectName: "managedByDashboardBanner"
    implicitHeight: row.implicitHeight + 28
    implicitWidth: row.implicitWidth + 28
    radius: 12
    color: Brand.surface

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        SymbolImage {
            name: "lock.fill"
            color: Brand.textSecondary
            size: 14
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("This event is managed from the web dashboard. Editing here is disabled.")
            color: Brand.white
            font: Fonts.brandBody
            elide: Text.ElideRight
        }
    }
}
