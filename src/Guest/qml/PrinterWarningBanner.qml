import QtQuick
import Vorquillane

// PrinterWarningBanner(monitor:): the monitor's current printer warnings,
// one line each, on a dark capsule; nothing while there are none.
Item {
    id: root
    property PrinterHealthMonitor monitor: null
    readonly property var warnings: root.monitor ? root.monitor.warnings : []

    visible: root.warnings.length > 0
    implicitWidth: capsule.width
    implicitHeight: capsule.height

    Rectangle {
        id: capsule
        objectName: "printerWarningCapsule"
        width: lines.implicitWidth + 40
        height: lines.implicitHeight + 20
        radius: Math.min(height / 2, 22)
        color: Qt.rgba(0, 0, 0, 0.72)
        border.color: Brand.border
        border.width: 1

        Column {
            id: lines
            anchors.centerIn: parent
            spacing: 4

            Repeater {
                model: root.warnings
                delegate: Text {
                    required property string modelData
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    text: modelData
                    textFormat: Text.PlainText
                    color: Brand.white
                    font: Fonts.vorquil(15, Font.DemiBold)
                }
            }
        }
    }
}
