import QtQuick
import QtQuick.Layouts
import Vorquillane

// ManagedByDashboardBanner: the notice over an event whose settings are run
// from the web dashboard: the white lock, then "Managed from the web
// dashboard at <domain> — editing here is disabled." in the caption font and
// the secondary text colour, wrapping, with the lock centred on it; 14
// points inside a Brand.surface rounded rectangle (radius 12). The caller
// places it 24 points in from the left and right and 16 below what is above
// it. It only informs: the screen disables its own controls.
Rectangle {
    id: banner
    objectName: "managedByDashboardBanner"
    implicitHeight: row.implicitHeight + 28
    implicitWidth: row.implicitWidth + 28
    radius: 12
    color: Brand.surface

    ManagedByDashboardBannerModel {
        id: bannerModel
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        SymbolImage {
            objectName: "bannerLock"
            Layout.alignment: Qt.AlignVCenter
            name: "lock.fill"
            color: Brand.white
            size: 14
        }
        Text {
            objectName: "bannerNotice"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: bannerModel.notice
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Brand.textSecondary
            font: Fonts.brandCaption
        }
    }
}
