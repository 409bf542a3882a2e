import QtQuick
import Vorquillane

// The printing toast: while a print was just started, a capsule at the top
// centre (28 points down) with a spinner and "Your photo is printing…",
// sliding in from the top edge with a fade and out the same way. It takes
// no taps.
Item {
    id: toast
    property bool shown: PrintProgress.isVisible
    enabled: false

    BoothGlassCapsule {
        id: capsule
        objectName: "printingToast"
        anchors.horizontalCenter: parent.horizontalCenter
        y: toast.shown ? 28 : -height
        opacity: toast.shown ? 1 : 0
        visible: opacity > 0
        implicitWidth: toastRow.implicitWidth + 40
        implicitHeight: 52
        width: implicitWidth
        height: implicitHeight
        Behavior on y { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }

        Row {
            id: toastRow
            anchors.centerIn: parent
            spacing: 12
            BrandSpinner {
                anchors.verticalCenter: parent.verticalCenter
                color: Brand.white
                size: 20
                lineWidth: 2.5
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Your photo is printing…")
                color: Brand.white
                font: Fonts.lexend(16, Font.DemiBold)
            }
        }
    }
}
