import QtQuick
import Vorquillane

// A survey toggle row of one control family: the label (medium weight,
// white) and, after a flexible space of at least 12, the switch, inset by
// the family's leading and trailing insets on a glass capsule of the row
// height. A tap anywhere on the row emits toggled(!isOn); the owner writes
// the value back.
PadGlassField {
    id: row
    property string label
    property bool isOn: false
    property SurveyMeasures measures: SurveyControlMeasures.pad
    signal toggled(bool on)

    fieldHeight: measures.toggleRowHeight
    implicitWidth: measures.toggleLeadingInset + toggleLabel.implicitWidth + 12 + measures.trackWidth
                   + measures.toggleTrailingInset

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: row.toggled(!row.isOn)
    }

    Text {
        id: toggleLabel
        objectName: "toggleLabel"
        anchors.left: parent.left
        anchors.leftMargin: row.measures.toggleLeadingInset
        anchors.right: toggleSwitch.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        font.pixelSize: row.measures.toggleLabelSize
        font.weight: Font.Medium
        color: "white"
        elide: Text.ElideRight
    }
    SurveySwitchFace {
        id: toggleSwitch
        objectName: "toggleSwitch"
        anchors.right: parent.right
        anchors.rightMargin: row.measures.toggleTrailingInset
        anchors.verticalCenter: parent.verticalCenter
        measures: row.measures
        isOn: row.isOn
    }
}
