#pragma once

#include "Guest/GuestScreenModel.h"

#include <QImage>
#include <QVariant>

#include <chrono>

class QTimer;

// The digital host between the shots of a multi-shot capture, while the
// session holds the shot just taken: first the shot (phase `photo`, for the
// event's `displayEachPhotoSeconds` but at least 2 s, taps ignored), then
// one clip from the "vaAfterCaptureClips" slot (phase `clip`, until its end,
// a tap or 8 s), then the next shot's countdown (`proceed()`: the held shot
// is cleared and the countdown begins). Without a clip to play the photo
// phase leads straight to the countdown. The countdown is begun once per
// showing, whatever races to it. GUI thread only.
class VirtualAttendantAfterShotOverlayModel : public VaClipScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool inClipPhase READ inClipPhase NOTIFY phaseChanged)
    // The shot as a QImage in a variant (QML has no image type).
    Q_PROPERTY(QVariant preview READ previewVariant NOTIFY previewChanged)

public:
    enum class Phase { photo, clip };
    Q_ENUM(Phase)

    static constexpr std::chrono::milliseconds defaultClipTimeout{8000};
    static constexpr qint64 shortestPhotoSeconds = 2;

    explicit VirtualAttendantAfterShotOverlayModel(QObject* parent = nullptr);
    ~VirtualAttendantAfterShotOverlayModel() override;

    Phase phase() const { return m_phase; }
    bool inClipPhase() const { return m_phase == Phase::clip; }
    // The shot the session holds (kept once the session lets it go).
    QImage preview() const { return m_preview; }
    QVariant previewVariant() const { return QVariant::fromValue(m_preview); }
    // How long the shot is shown: max(displayEachPhotoSeconds, 2) seconds.
    std::chrono::milliseconds photoDisplayInterval() const;

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // The clip's end, or the clip phase's time-out.
    Q_INVOKABLE void proceed();
    // A tap: moves on in the clip phase, ignored in the photo phase.
    Q_INVOKABLE void tap();

    // Tests shorten the waits (before `appear`): one second of the photo
    // phase, and the clip phase's time-out. They may also look at the timer.
    void setSecondLength(std::chrono::milliseconds second) { m_second = second; }
    void setClipTimeout(std::chrono::milliseconds timeout) { m_clipTimeout = timeout; }
    const QTimer* timeoutTimer() const { return m_timer; }

Q_SIGNALS:
    void phaseChanged();
    void previewChanged();

protected:
    void viewModelReplaced(BoothViewModel* previous) override;

private:
    void startPhotoPhase();
    void startClipPhase();
    void takePreview();

    QTimer* m_timer;
    Phase m_phase = Phase::photo;
    QImage m_preview;
    std::chrono::milliseconds m_second{1000};
    std::chrono::milliseconds m_clipTimeout = defaultClipTimeout;
};
