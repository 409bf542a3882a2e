#pragma once

#include "Guest/GuestScreenModel.h"

#include <QPointer>
#include <QString>

class CameraController;
Q_MOC_INCLUDE("Booth/CameraController.h")

// The camera start-up overlay: the loading column while the session's webcam
// starts, the failure card with the camera controller's sentence (unchanged,
// even when empty) once it reports one. "Back" ends the session; nothing here
// stops, restarts or retries the camera. GUI thread only.
class PreparingCameraOverlayModel : public GuestScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsFailure READ showsFailure NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    using GuestScreenModel::GuestScreenModel;

    bool showsFailure() const;
    QString message() const;
    Q_INVOKABLE void back();

Q_SIGNALS:
    void changed();

protected:
    void viewModelReplaced(BoothViewModel* previous) override;

private:
    QPointer<CameraController> m_camera;
};
