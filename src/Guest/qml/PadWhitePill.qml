import QtQuick
import QtQuick.Templates as T
import Vorquillane

// PadWhitePill(label:width:enabled:loading:action:): the white capsule
// button of the booth's dark screens, 68 points high and `width` wide (340
// unless set). The label is Lexend 20 semibold in EventUI.ink, with a spinner
// beside it while `loading`. Not `enabled`: dimmed to half opacity and not
// tappable. A tap emits action().
T.AbstractButton {
    id: pill
    property string label
    property bool loading: false

    implicitWidth: 340
    implicitHeight: 68
    opacity: enabled ? 1 : 0.5
    text: label
    Accessible.name: label

    background: Rectangle {
        objectName: "pillFace"
        radius: height / 2
        color: "white"
    }

    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 10
            BrandSpinner {
                objectName: "pillSpinner"
                visible: pill.loading
                anchors.verticalCenter: parent.verticalCenter
                color: EventUI.ink
                size: 18
                lineWidth: 2.5
            }
            Text {
                objectName: "pillLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: pill.label
                textFormat: Text.PlainText
                font: Fonts.lexend(20, Font.DemiBold)
                color: EventUI.ink
            }
        }
    }
}
