import QtQuick
import Vorquillane

// PhoneSurveyToggle(label:isOn:): the compact on/off row.
SurveyToggleBase {
    measures: SurveyControlMeasures.phone
}
