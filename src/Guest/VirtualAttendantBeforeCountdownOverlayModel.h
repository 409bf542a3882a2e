#pragma once

#include "Guest/GuestScreenModel.h"

#include <QString>

#include <chrono>

class QTimer;

// The digital host's clip before the countdown, in place of the ready gate
// when the event has such clips: one clip from the "vaBeforeCountdownClips"
// slot, then the countdown. The first of the clip's end, a tap or the 12 s
// time-out (`proceed()`) starts the countdown, and only while the session is
// still at `readyToStart`; the back button abandons the session instead.
// Whichever comes first is the screen's one decision. GUI thread only.
class VirtualAttendantBeforeCountdownOverlayModel : public VaClipScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString backLabel READ backLabel NOTIFY backLabelChanged)

public:
    static constexpr std::chrono::milliseconds defaultTimeout{12000};

    explicit VirtualAttendantBeforeCountdownOverlayModel(QObject* parent = nullptr);
    ~VirtualAttendantBeforeCountdownOverlayModel() override;

    // "Start over" in a reshoot, else "Back".
    QString backLabel() const;

    // Shown: the clip is picked and the time-out armed. Gone: disarmed.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // The clip's end, a tap or the time-out.
    Q_INVOKABLE void proceed();
    Q_INVOKABLE void back();

    // Tests shorten the time-out (before `appear`) and look at its timer.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    const QTimer* timeoutTimer() const { return m_timer; }

Q_SIGNALS:
    void backLabelChanged();

protected:
    void viewModelReplaced(BoothViewModel* previous) override;

private:
    QTimer* m_timer;
    std::chrono::milliseconds m_timeout = defaultTimeout;
};
