#pragma once

#include <QAbstractAnimation>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The operator corner's marker, drawn again at every display frame from the
// clock alone: its ring's scale (1 + 1.4 p) and opacity (0.9 (1 − p)) follow
// the marker's phase p now.
//
// Set from C++ at each tick of the animation clock, the one that drives the
// window's frames, so a frame costs two property writes and no script.
//
// ring: the outline the pulse scales and fades; running: pulses while true.
class CornerMarkerPulse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* ring READ ring WRITE setRing NOTIFY ringChanged)
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)

public:
    explicit CornerMarkerPulse(QObject* parent = nullptr);

    QQuickItem* ring() const { return m_ring; }
    void setRing(QQuickItem* ring);
    bool isRunning() const { return m_running; }
    void setRunning(bool running);

    // The phase p at `seconds` since 1 January 2001: runs from 0 to 1 once
    // every 1.6 s, fast at first (p = 1 − x², x = 1 − (t mod 1.6) ÷ 1.6).
    static double phase(double seconds);
    static double phaseNow();
    // The ring's scale and opacity at phase p.
    static double ringScale(double phase) { return 1 + 1.4 * phase; }
    static double ringOpacity(double phase) { return 0.9 * (1 - phase); }

    // Draws the ring at the phase of now.
    void update();

Q_SIGNALS:
    void ringChanged();
    void runningChanged();

private:
    // Ticks with every frame of the animation clock, without end.
    class FrameClock : public QAbstractAnimation {
    public:
        explicit FrameClock(CornerMarkerPulse* pulse) : QAbstractAnimation(pulse), m_pulse(pulse) {}
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int) override { m_pulse->update(); }

    private:
        CornerMarkerPulse* const m_pulse;
    };

    QPointer<QQuickItem> m_ring;
    bool m_running = false;
    FrameClock m_clock {this};
};
