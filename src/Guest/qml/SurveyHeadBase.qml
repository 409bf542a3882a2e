import QtQuick
import Vorquillane

// The survey heading block of one control family: the title (Lexend bold at
// `size`, one line, shrinking to 60 % before it truncates) over the wrapping
// subtitle, with the family's gap, tracking and subtitle measures.
ShareKitHead {
    property SurveyMeasures measures: SurveyControlMeasures.pad

    spacing: measures.headGap
    tracking: measures.headTracking
    minimumScale: measures.titleMinimumScale
    subtitleSize: measures.subtitleSize
    subtitleMaxWidth: measures.subtitleMaxWidth
}
