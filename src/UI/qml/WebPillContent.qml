import QtQuick
import Vorquillane

// WebPillContent(icon:label:active:): the face of a pill button of the event
// sheets: the icon in 14 × 14 and the label (brand 13 semibold, one line,
// elided), 6 apart, 20 points in from each side, 46 high, in a capsule
// outline. FormLight.text with a full outline when active, else
// FormLight.textSecondary with the outline at 35 %. The caller owns the
// action. `icon` names an EventIconView drawing.
Rectangle {
    id: pill
    property string icon
    property string label
    property bool active: false
    // The widest the pill may grow; the label elides beyond it.
    property real maximumWidth: 320

    readonly property color foreground: active ? FormLight.text : FormLight.textSecondary

    implicitWidth: Math.min(maximumWidth, 20 + 14 + 6 + labelText.implicitWidth + 20)
    implicitHeight: 46
    radius: height / 2
    color: "transparent"
    border.width: 1
    border.color: active ? FormLight.text : Qt.rgba(0, 0, 0, 0.35)

    EventIconView {
        id: iconView
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        name: pill.icon
        size: 14
        color: pill.foreground
    }
    Text {
        id: labelText
        anchors.left: iconView.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        text: pill.label
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font: Fonts.brand(13, Font.DemiBold)
        color: pill.foreground
    }
}
