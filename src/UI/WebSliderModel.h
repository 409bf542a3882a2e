#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// WebSlider's decisions: the value a pointer at x over a track `width` wide
// asks for, and where the knob and the filled part are drawn.
//
// valueAt: x is clamped into 0…width, read as a value of lower…upper, snapped
// to the nearest whole multiple of `step` counted from zero (halves away from
// zero; the value is the double nearest the decimal multiple, so 0.3 is
// 0.3, not 0.30000000000000004), then clamped into lower…upper again. Bounds that are equal or
// reversed, a step that is not above zero, a track that is not wider than
// zero, or any input that is not a finite number ask for nothing: the slider
// then writes nothing.
//
// Main thread only (the singleton); the static members are pure.
class WebSliderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit WebSliderModel(QObject* parent = nullptr) : QObject(parent) {}
    static WebSliderModel& shared();
    static WebSliderModel* create(QQmlEngine*, QJSEngine*);

    static std::optional<double> valueAt(double x, double width, double lower, double upper, double step);
    // `steps` whole steps of `step` as the nearest double to the decimal
    // value (3 × 0.1 is 0.3), never −0.
    static double onStepGrid(double steps, double step);
    // valueAt for QML: the number, or undefined when nothing is to be written.
    Q_INVOKABLE static QVariant valueFor(double x, double width, double lower, double upper, double step);

    // The knob's centre for `value`: (value − lower) ÷ (upper − lower) × width,
    // outside the track for a value outside the range; at 0 when the bounds
    // give no span or a number is not finite.
    Q_INVOKABLE static double knobCentre(double value, double width, double lower, double upper);
    // The filled part's width for a knob centre: never below 10.
    Q_INVOKABLE static double fillWidth(double knobCentre);
    // The filled part: "#1D1D1F" under the light palette, white otherwise.
    Q_INVOKABLE static QColor fill(bool lightPalette);
};
