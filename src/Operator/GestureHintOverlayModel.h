#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The geometry and the pulse of the gesture hint over a starting booth.
//
// The window is wide when it is wider than tall, otherwise tall (a square is
// tall). The card is 640 wide with its top 130 below the window's top when
// tall, 620 wide and 90 below when wide, centred across the window. The
// corner target sits 30 right of and 30 below the window's top-left corner.
//
// The pulse is a pure function of the clock: with t the seconds since
// 1 January 2001, phase = (t mod 1.6) / 1.6 and p = 1 − (1 − phase)²; the
// expanding ring is 40 + 70 p across at opacity 0.5 (1 − p). tick() reads
// the clock once per display frame. GUI thread only.
class GestureHintOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY geometryChanged)
    Q_PROPERTY(double windowHeight READ windowHeight WRITE setWindowHeight NOTIFY geometryChanged)
    Q_PROPERTY(bool isWide READ isWide NOTIFY geometryChanged)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY geometryChanged)
    Q_PROPERTY(double cardTop READ cardTop NOTIFY geometryChanged)
    Q_PROPERTY(double cardX READ cardX NOTIFY geometryChanged)
    Q_PROPERTY(double pulse READ pulse NOTIFY pulseChanged)
    Q_PROPERTY(double ringDiameter READ ringDiameter NOTIFY pulseChanged)
    Q_PROPERTY(double ringOpacity READ ringOpacity NOTIFY pulseChanged)
    Q_PROPERTY(double targetCentre READ targetCentre CONSTANT)
    Q_PROPERTY(double dimmingOpacity READ dimmingOpacity CONSTANT)
    Q_PROPERTY(double buttonWidth READ buttonWidth CONSTANT)

public:
    using Clock = std::function<double()>;  // seconds since 1 January 2001

    explicit GestureHintOverlayModel(QObject* parent = nullptr);

    double windowWidth() const { return m_width; }
    void setWindowWidth(double width);
    double windowHeight() const { return m_height; }
    void setWindowHeight(double height);

    bool isWide() const { return isWide(m_width, m_height); }
    double cardWidth() const { return cardWidth(isWide()); }
    double cardTop() const { return cardTop(isWide()); }
    double cardX() const { return (m_width - cardWidth()) / 2; }

    double pulse() const { return m_pulse; }
    double ringDiameter() const { return ringDiameter(m_pulse); }
    double ringOpacity() const { return ringOpacity(m_pulse); }
    static constexpr double targetCentre() { return 30; }
    static constexpr double dimmingOpacity() { return 0.72; }
    static constexpr double buttonWidth() { return 340; }

    void setClock(Clock clock);
    // One display frame: the pulse at the clock's time now.
    Q_INVOKABLE void tick();

    // --- pure rules ----------------------------------------------------------
    static bool isWide(double width, double height) { return width > height; }
    static double cardWidth(bool wide) { return wide ? 620 : 640; }
    static double cardTop(bool wide) { return wide ? 90 : 130; }
    // p at `seconds` since the reference date.
    static double pulseAt(double seconds);
    static double ringDiameter(double p) { return 40 + 70 * p; }
    static double ringOpacity(double p) { return 0.5 * (1 - p); }

Q_SIGNALS:
    void geometryChanged();
    void pulseChanged();

private:
    Clock m_clock;
    double m_width = 0;
    double m_height = 0;
    double m_pulse = 0;
};
