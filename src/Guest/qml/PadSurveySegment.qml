import QtQuick
import Vorquillane

// PadSurveySegment(options:selection:): 220 wide, options 48 high.
SurveySegmentBase {
    measures: SurveyControlMeasures.pad
}
