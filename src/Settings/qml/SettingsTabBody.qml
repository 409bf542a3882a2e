import QtQuick
import QtQuick.Controls
import Vorquillane

// The body every loading settings tab shares: the spinner while its
// controller loads the event, then the tab's panel (this item's content) in
// a scroll view, with the error banner above it while the controller holds
// an error. After a failed load, until the event's values have been loaded,
// the banner shows without the panel. Without a controller it shows the
// panel alone.
Item {
    id: body
    property SettingsTabController controller
    default property alias panel: panelHolder.data
    // Between the error banner and the panel.
    property real bannerSpacing: 16
    readonly property bool loading: body.controller !== null && body.controller.loading

    BrandSpinner {
        objectName: "tabSpinner"
        visible: body.loading
        anchors.horizontalCenter: parent.horizontalCenter
        y: 60
        size: 46
        lineWidth: 5
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        visible: !body.loading
        contentWidth: availableWidth

        Column {
            width: scroller.availableWidth
            spacing: body.bannerSpacing

            SettingsErrorBanner {
                objectName: "tabErrorBanner"
                visible: body.controller !== null && body.controller.hasError
                message: body.controller !== null ? body.controller.errorText : ""
            }
            Item {
                id: panelHolder
                objectName: "tabPanel"
                visible: body.controller === null || body.controller.showsForm
                width: parent.width
                implicitHeight: childrenRect.height
                height: implicitHeight
            }
        }
    }
}
