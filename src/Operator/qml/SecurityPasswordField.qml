import QtQuick
import QtQuick.Controls
import Vorquillane

// One password field of the security screen: masked unless `visible` is on,
// the label over the empty field, and the eye button 12 in from the trailing
// edge that turns `shown` over. White in an 8-radius rounded rectangle with
// a 1-point "#DEDEE0" border; 44 high.
Item {
    id: field
    property string label
    property alias text: input.text
    property bool shown: false
    signal shownToggled()

    implicitHeight: 44

    TextField {
        id: input
        objectName: "securityInput"
        anchors.fill: parent
        leftPadding: 14
        rightPadding: 14 + 36
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        echoMode: field.shown ? TextInput.Normal : TextInput.Password
        font: Fonts.materialM(14, Font.Normal)
        color: "black"
        selectByMouse: true
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        background: Rectangle {
            radius: 8
            color: "white"
            border.width: 1
            border.color: KitColors.accountLine
        }
    }
    Text {
        textFormat: Text.PlainText
        x: 14
        width: field.width - 28 - 36
        anchors.verticalCenter: parent.verticalCenter
        visible: input.length === 0
        text: field.label
        elide: Text.ElideRight
        font: Fonts.materialM(14, Font.Normal)
        color: Qt.rgba(0, 0, 0, 0.75)
    }
    AbstractButton {
        objectName: "securityEyeButton"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 20
        implicitHeight: 20
        onClicked: field.shownToggled()
        contentItem: SymbolImage {
            objectName: "securityEye"
            name: field.shown ? "eye.slash" : "eye"
            size: 16
            color: Qt.rgba(0, 0, 0, 0.6)
        }
        background: Item {}
    }
}
