/*
 * Fills two fixed sets of survey control sizes, one for pad and one for phone, and hands both out
 * through a holder object that C++ reaches with shared() and the QML engine with create().
 */
#include "SurveyControlMeasures.h"

#include "UI/KitSingleton.h"

// In both families the knob fills the track less knobInset on each side: 28 + 2 * 2 = 32 on pad,
// 26 + 2 * 2 = 30 on phone. Change these sizes together.
SurveyMeasures::SurveyMeasures(bool phone, QObject* parent)
    : QObject(parent),
      headGap(phone ? 8 : 12),
      headTracking(phone ? -0.9 : -1.5),
      subtitleSize(phone ? 15 : 19),
      subtitleMaxWidth(phone ? 340 : 420),
      toggleLabelSize(phone ? 16 : 19),
      trackWidth(phone ? 52 : 60),
      trackHeight(phone ? 30 : 32),
      knobSize(phone ? 26 : 28),
      toggleLeadingInset(phone ? 20 : 26),
      toggleTrailingInset(phone ? 12 : 14),
      toggleRowHeight(phone ? 54 : 64),
      segmentWidth(phone ? 200 : 220),
      optionHeight(phone ? 40 : 48),
      optionFontSize(phone ? 15 : 17),
      pillGap(phone ? 10 : 12),
      pillFontSize(phone ? 18 : 20),
      pillIconSize(phone ? 20 : 22),
      pillHeight(phone ? 56 : 68) {}

SurveyControlMeasures::SurveyControlMeasures(QObject* parent)
    : QObject(parent), m_pad(new SurveyMeasures(false, this)), m_phone(new SurveyMeasures(true, this)) {}

SurveyControlMeasures& SurveyControlMeasures::shared() {
    return kitSingletonInstance<SurveyControlMeasures>();
}

SurveyControlMeasures* SurveyControlMeasures::create(QQmlEngine*, QJSEngine*) {
    return kitSingletonForQml<SurveyControlMeasures>();
}
