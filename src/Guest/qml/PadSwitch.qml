import QtQuick
import Vorquillane

// PadSwitch(isOn:): the bare switch (60 × 32 track, 28-point knob), no label
// and no glass. It owns no state: a tap emits toggled(!isOn) for the owner
// to write.
SurveySwitchFace {
    id: control
    objectName: "padSwitch"
    measures: SurveyControlMeasures.pad
    signal toggled(bool on)

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: control.toggled(!control.isOn)
    }
}
