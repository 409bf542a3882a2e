import QtQuick
import Vorquillane

// The "Your photo is printing…" toast over the content it is laid on: a
// glass capsule with a spinner, 28 points below the top edge, sliding in
// from the top with a fade. It takes no taps; the screen below stays usable.
Item {
    id: modifier
    objectName: "printingToastModifier"
    anchors.fill: parent

    property PrintProgress progress: PrintProgress
    property bool isVisible: progress ? progress.isVisible : false

    BoothGlassCapsule {
        id: toast
        objectName: "printingToast"
        anchors.horizontalCenter: parent.horizontalCenter
        y: modifier.isVisible ? 28 : -height
        opacity: modifier.isVisible ? 1 : 0
        visible: opacity > 0
        width: row.implicitWidth + 26 + 32
        height: 64

        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

        Row {
            id: row
            x: 26
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            BrandSpinner {
                anchors.verticalCenter: parent.verticalCenter
                color: Brand.white
                size: 22
                lineWidth: 3
            }
            Text {
                objectName: "printingToastText"
                anchors.verticalCenter: parent.verticalCenter
                text: modifier.progress ? modifier.progress.message : ""
                textFormat: Text.PlainText
                color: Brand.white
                font: Fonts.lexend(19, Font.DemiBold)
            }
        }
    }
}
