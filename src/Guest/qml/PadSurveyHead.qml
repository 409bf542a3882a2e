import QtQuick
import Vorquillane

// PadSurveyHead(title:subtitle:size:alignment:): the survey screens' heading.
SurveyHeadBase {
    measures: SurveyControlMeasures.pad
}
