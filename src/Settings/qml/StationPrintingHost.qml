// The loaded tab reaches the host's id; Qt 6.4 runs it as an unbound
// component, so the lint of that access is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The sharing station's printing screen: the station's event in the
// printing tab, once StationPrintingHostModel has found it; until then the
// load's error in red or the brand spinner.
Item {
    id: host
    objectName: "stationPrintingHost"
    property StationPrintingHostModel model: StationPrintingHostModel {}

    Component.onCompleted: host.model.appear()

    Text {
        objectName: "stationPrintingError"
        visible: !host.model.hasEvent && host.model.errorText.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        width: Math.min(implicitWidth, parent.width - 48)
        text: host.model.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Vorquil.red
        font: Fonts.brand(13, Font.Normal)
    }
    BrandSpinner {
        objectName: "stationPrintingSpinner"
        visible: host.model.showsSpinner
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        color: "white"
        size: 46
        lineWidth: 5
    }
    Loader {
        objectName: "stationPrintingTab"
        anchors.fill: parent
        active: host.model.hasEvent
        sourceComponent: EventPrintingSettingsTab {
            controller: host.model.controller
            initialSub: host.model.sub
            onSubChosen: sub => host.model.sub = sub
        }
    }
}
