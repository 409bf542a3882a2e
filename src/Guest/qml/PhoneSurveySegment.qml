import QtQuick
import Vorquillane

// PhoneSurveySegment(options:selection:): 200 wide, options 40 high.
SurveySegmentBase {
    measures: SurveyControlMeasures.phone
}
