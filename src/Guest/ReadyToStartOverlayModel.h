#pragma once

#include "Guest/GuestScreenModel.h"
#include "Model/CaptureMode.h"

#include <QPointer>
#include <QString>

#include <optional>

class CameraController;

// The ready-to-start gate: the booth waits for the guest's sign before the
// countdown. The tap gate starts it on a tap; the hands-free gate (the
// event's `handsFreeModeEnabled`) on a tap or a wave of the hand. The form
// follows the setting while the gate is shown.
//
// The webcam's wave detector is armed exactly while the hands-free gate is
// on screen: shown (`appear()` … `disappear()`) and hands-free. Arming sets
// the camera's wave action first, then arms; disarming disarms first, then
// clears the action. The model also disarms when it is destroyed or given
// another controller, so a wave that arrives later finds no action.
//
// GUI thread only.
class ReadyToStartOverlayModel : public GuestScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool handsFree READ handsFree NOTIFY handsFreeChanged)
    Q_PROPERTY(bool isReshoot READ isReshoot NOTIFY textsChanged)
    Q_PROPERTY(QString backLabel READ backLabel NOTIFY textsChanged)
    Q_PROPERTY(QString reshootLine READ reshootLine NOTIFY textsChanged)

public:
    explicit ReadyToStartOverlayModel(QObject* parent = nullptr);
    ~ReadyToStartOverlayModel() override;

    bool handsFree() const;
    bool isReshoot() const;
    // "Start over" in a reshoot, else "Back".
    QString backLabel() const;
    QString reshootLine() const;
    // Whether this model has the wave detector armed.
    bool waveArmed() const { return m_armedCamera != nullptr; }

    // "You're reshooting <count> photo(s)." or "… video(s).": one shot when
    // a single shot is re-taken, else every shot of the session.
    static QString reshootText(CaptureMode mode, qint64 totalShotCount, std::optional<qint64> targetIndex);

    // The gate came on screen (logs its form) / left it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // A tap anywhere on the tap gate, or on the hands-free gate.
    Q_INVOKABLE void tapGateTapped();
    Q_INVOKABLE void handsFreeGateTapped();
    // The back button: the session is abandoned.
    Q_INVOKABLE void back();

Q_SIGNALS:
    void handsFreeChanged();
    void textsChanged();

protected:
    void viewModelReplaced(BoothViewModel* previous) override;

private:
    void waveDetected();
    void confirm();
    void updateArming();
    void disarm();

    bool m_shown = false;
    QPointer<CameraController> m_armedCamera;
};
