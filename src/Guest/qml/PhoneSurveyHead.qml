import QtQuick
import Vorquillane

// PhoneSurveyHead(title:subtitle:size:alignment:): the compact heading.
SurveyHeadBase {
    measures: SurveyControlMeasures.phone
}
