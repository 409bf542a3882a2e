#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The measures of one member family of the survey controls (head, toggle
// row, segment, "Continue" pill and switch), in points. The pad and phone
// families differ only in these numbers; the controls' QML reads them from
// here so that each measure is written once.
class SurveyMeasures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The two families come from SurveyControlMeasures.")
    Q_PROPERTY(double headGap MEMBER headGap CONSTANT)
    Q_PROPERTY(double headTracking MEMBER headTracking CONSTANT)
    Q_PROPERTY(double subtitleSize MEMBER subtitleSize CONSTANT)
    Q_PROPERTY(double subtitleMaxWidth MEMBER subtitleMaxWidth CONSTANT)
    Q_PROPERTY(double toggleLabelSize MEMBER toggleLabelSize CONSTANT)
    Q_PROPERTY(double trackWidth MEMBER trackWidth CONSTANT)
    Q_PROPERTY(double trackHeight MEMBER trackHeight CONSTANT)
    Q_PROPERTY(double knobSize MEMBER knobSize CONSTANT)
    Q_PROPERTY(double toggleLeadingInset MEMBER toggleLeadingInset CONSTANT)
    Q_PROPERTY(double toggleTrailingInset MEMBER toggleTrailingInset CONSTANT)
    Q_PROPERTY(double toggleRowHeight MEMBER toggleRowHeight CONSTANT)
    Q_PROPERTY(double segmentWidth MEMBER segmentWidth CONSTANT)
    Q_PROPERTY(double optionHeight MEMBER optionHeight CONSTANT)
    Q_PROPERTY(double optionFontSize MEMBER optionFontSize CONSTANT)
    Q_PROPERTY(double pillGap MEMBER pillGap CONSTANT)
    Q_PROPERTY(double pillFontSize MEMBER pillFontSize CONSTANT)
    Q_PROPERTY(double pillIconSize MEMBER pillIconSize CONSTANT)
    Q_PROPERTY(double pillHeight MEMBER pillHeight CONSTANT)
    // Shared by both families.
    Q_PROPERTY(double titleMinimumScale MEMBER titleMinimumScale CONSTANT)
    Q_PROPERTY(double segmentInset MEMBER segmentInset CONSTANT)
    Q_PROPERTY(double knobInset MEMBER knobInset CONSTANT)
    Q_PROPERTY(int switchAnimationMs MEMBER switchAnimationMs CONSTANT)
    Q_PROPERTY(QString continueLabel READ continueLabel CONSTANT)

public:
    explicit SurveyMeasures(bool phone, QObject* parent = nullptr);

    QString continueLabel() const { return tr("Continue"); }

    double headGap;
    double headTracking;
    double subtitleSize;
    double subtitleMaxWidth;
    double toggleLabelSize;
    double trackWidth;
    double trackHeight;
    double knobSize;
    double toggleLeadingInset;
    double toggleTrailingInset;
    double toggleRowHeight;
    double segmentWidth;
    double optionHeight;
    double optionFontSize;
    double pillGap;
    double pillFontSize;
    double pillIconSize;
    double pillHeight;
    double titleMinimumScale = 0.6;
    double segmentInset = 4;
    double knobInset = 2;
    int switchAnimationMs = 150;
};

// The two families: `pad` (every survey screen on this platform) and
// `phone` (the compact twins).
class SurveyControlMeasures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(SurveyMeasures* pad READ pad CONSTANT)
    Q_PROPERTY(SurveyMeasures* phone READ phone CONSTANT)

public:
    explicit SurveyControlMeasures(QObject* parent);
    static SurveyControlMeasures& shared();
    static SurveyControlMeasures* create(QQmlEngine*, QJSEngine*);

    SurveyMeasures* pad() const { return m_pad; }
    SurveyMeasures* phone() const { return m_phone; }

private:
    SurveyMeasures* m_pad;
    SurveyMeasures* m_phone;
};
