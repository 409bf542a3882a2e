import QtQuick
import Vorquillane

// The white capsule button of the guest sub-screens: a spinner (only while
// `loading`) beside the label, in EventUI.ink, centred. Drawn at half opacity
// and ignoring taps while not `enabled`; `loading` alone does not disable it.
// A tap emits action(). PadWhitePill and PhoneShareWhitePill give it their
// measures.
Item {
    id: pill
    property string label
    property bool loading: false
    property real pillHeight: 68
    property real labelSize: 20
    property real spinnerSize: 46
    property real spinnerLineWidth: 5
    signal action()

    implicitHeight: pillHeight
    height: pillHeight
    opacity: pill.enabled ? 1 : 0.5

    TapHandler {
        // A button's tap: grabbed on press, so nothing below reacts too.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: pill.action()
    }

    Rectangle {
        objectName: "pillCapsule"
        anchors.fill: parent
        radius: height / 2
        color: "white"
    }
    Row {
        anchors.centerIn: parent
        spacing: 10
        BrandSpinner {
            objectName: "pillSpinner"
            visible: pill.loading
            anchors.verticalCenter: parent.verticalCenter
            color: EventUI.ink
            size: pill.spinnerSize
            lineWidth: pill.spinnerLineWidth
        }
        Text {
            objectName: "pillLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            textFormat: Text.PlainText
            font: Fonts.lexend(pill.labelSize, Font.DemiBold)
            color: EventUI.ink
        }
    }
}
