import QtQuick
import Vorquillane

// PadContinuePill(enabled:action:): 68 high, label 20, arrow 22, 12 apart.
SurveyContinuePillBase {
    measures: SurveyControlMeasures.pad
}
