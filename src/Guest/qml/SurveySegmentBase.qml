pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// A survey segment of one control family: one option per text, side by side
// with equal shares of the family's width, inset 4 on a glass capsule. The
// option equal to `selection` is a white capsule with EventUI.ink text, the
// others white text on clear. A tap on an option emits selected(text), also
// for the option already chosen; nothing clears a choice.
PadGlassField {
    id: segment
    property var options: []
    property string selection
    property SurveyMeasures measures: SurveyControlMeasures.pad
    signal selected(string option)

    width: measures.segmentWidth
    fieldHeight: segment.options.length > 0 ? measures.optionHeight + 2 * measures.segmentInset
                                            : 2 * measures.segmentInset

    Row {
        x: segment.measures.segmentInset
        y: segment.measures.segmentInset
        Repeater {
            model: segment.options
            Item {
                id: option
                required property string modelData
                required property int index
                readonly property bool chosen: option.modelData === segment.selection
                objectName: "segmentOption_" + option.index
                width: (segment.width - 2 * segment.measures.segmentInset) / segment.options.length
                height: segment.measures.optionHeight

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: option.chosen ? "white" : "transparent"
                }
                Text {
                    anchors.centerIn: parent
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: option.modelData
                    textFormat: Text.PlainText
                    font: Fonts.lexend(segment.measures.optionFontSize, Font.DemiBold)
                    color: option.chosen ? EventUI.ink : "white"
                    elide: Text.ElideRight
                }
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: segment.selected(option.modelData)
                }
            }
        }
    }
}
