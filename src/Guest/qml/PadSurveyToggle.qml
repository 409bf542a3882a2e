import QtQuick
import Vorquillane

// PadSurveyToggle(label:isOn:): the survey screens' on/off row.
SurveyToggleBase {
    measures: SurveyControlMeasures.pad
}
