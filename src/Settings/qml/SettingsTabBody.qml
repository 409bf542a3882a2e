import QtQuick
import QtQuick.Controls
import Vorquillane

// The body every loading settings tab shares: the spinner while its
// controller loads the event, then the tab's panel (this item's content) in
// a scroll view, with the error banner under it while the controller holds
// an error.
Item {
    id: body
    required property SettingsTabController controller
    default property alias panel: panelHolder.data

    BrandSpinner {
        objectName: "tabSpinner"
        visible: body.controller.loading
        anchors.horizontalCenter: parent.horizontalCenter
        y: 60
        size: 46
        lineWidth: 5
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        visible: !body.controller.loading
        contentWidth: availableWidth

        Column {
            width: scroller.availableWidth
            spacing: 16

            Item {
                id: panelHolder
                width: parent.width
                implicitHeight: childrenRect.height
                height: implicitHeight
            }
            SettingsErrorBanner {
                objectName: "tabErrorBanner"
                visible: body.controller.hasError
                message: body.controller.errorText
            }
        }
    }
}
