import QtQuick
import Vorquillane

// PhoneSurveyContinuePill(enabled:action:): 56 high, label 18, arrow 20, 10 apart.
SurveyContinuePillBase {
    measures: SurveyControlMeasures.phone
}
