import QtQuick
import QtQuick.Templates as T
import Vorquillane

// PadLoadingFailure(icon:title:message:primaryLabel:primaryAction:
// secondaryLabel:secondaryAction:): an icon badge, a large title, the
// message, a white primary button and, only when it has both a label and an
// action (`secondaryLabel` a text and `hasSecondaryAction`), a glass
// secondary button. Centred, 60 points from each side, at most 760 wide.
Item {
    id: root
    property string icon
    property string title
    property string message
    property string primaryLabel
    // A text, or null for no secondary button.
    property var secondaryLabel: null
    property bool hasSecondaryAction: false
    signal primaryAction()
    signal secondaryAction()

    implicitWidth: 760 + 120
    implicitHeight: stack.implicitHeight

    Column {
        id: stack
        objectName: "failureStack"
        width: Math.max(0, Math.min(root.width - 120, 760))
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        PadIconCircle {
            objectName: "failureBadge"
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.icon
        }
        Text {
            objectName: "failureTitle"
            width: parent.width
            topPadding: 40
            text: root.title
            textFormat: Text.PlainText
            font: Fonts.tracked(Fonts.lexend(46, Font.Bold), -1.3)
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "failureMessage"
            width: parent.width
            topPadding: 14
            text: root.message
            textFormat: Text.PlainText
            font.pixelSize: 21
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.8)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Item {
            width: parent.width
            height: 44
        }
        PadWhitePill {
            objectName: "failurePrimary"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 340
            label: root.primaryLabel
            onAction: root.primaryAction()
        }
        Item {
            width: parent.width
            height: 16
            visible: secondary.visible
        }
        T.AbstractButton {
            id: secondary
            objectName: "failureSecondary"
            visible: typeof root.secondaryLabel === "string" && root.hasSecondaryAction
            anchors.horizontalCenter: parent.horizontalCenter
            width: 340
            height: 68
            text: visible ? root.secondaryLabel : ""
            Accessible.name: text
            onClicked: root.secondaryAction()
            background: PadGlassField {
                fieldHeight: 68
            }
            contentItem: Text {
                text: secondary.text
                textFormat: Text.PlainText
                font: Fonts.lexend(19, Font.DemiBold)
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
