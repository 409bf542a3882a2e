import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// calibrationSlider(label:value:range:suffix:): the label (body font,
// white), a flexible space and the value text given by the model (caption
// font, secondary colour) over a white-tinted slider in steps of 1, 4
// apart. Each step reports moved(value); the owner writes and stores it.
ColumnLayout {
    id: slider
    property string label
    property string valueText
    property real value
    property real from
    property real to
    signal moved(real value)

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        Text {
            text: slider.label
            textFormat: Text.PlainText
            color: Brand.white
            font: Fonts.brandBody
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "calibrationValue"
            text: slider.valueText
            textFormat: Text.PlainText
            color: Brand.textSecondary
            font: Fonts.brandCaption
        }
    }
    Slider {
        objectName: "calibrationSlider"
        Layout.fillWidth: true
        from: slider.from
        to: slider.to
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: slider.value
        palette.dark: Brand.white
        palette.midlight: Brand.white
        onMoved: slider.moved(value)
    }
}
