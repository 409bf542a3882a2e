#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

#include <memory>

class BoothSettings;
class BoothViewModel;
class CameraController;
class DevicePreviewPanelModel;
Q_MOC_INCLUDE("Model/BoothSettings.h")
Q_MOC_INCLUDE("Booth/BoothViewModel.h")
Q_MOC_INCLUDE("Settings/DevicePreviewPanelModel.h")

// One guest screen on show in the device preview: the live settings it
// reads, filled from the panel's unsaved bodies and refilled on every change
// of them, so an edit reaches the screen at once. With `session` it also
// owns a session controller on a webcam controller that is never started
// (the start screen and the hands-free gate read a BoothViewModel). Both are
// made once the object is complete and go with it, so a screen shown anew
// gets new ones.
//
// Main thread only.
class DevicePreviewScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(DevicePreviewPanelModel* panel READ panel WRITE setPanel NOTIFY madeChanged)
    Q_PROPERTY(bool session READ session WRITE setSession NOTIFY madeChanged)
    Q_PROPERTY(BoothSettings* settings READ settings NOTIFY madeChanged)
    Q_PROPERTY(BoothViewModel* viewModel READ viewModel NOTIFY madeChanged)

public:
    explicit DevicePreviewScreenModel(QObject* parent = nullptr);
    ~DevicePreviewScreenModel() override;

    void classBegin() override {}
    void componentComplete() override;
    // From C++: makes the settings (and the session) now.
    void make();

    DevicePreviewPanelModel* panel() const { return m_panel; }
    void setPanel(DevicePreviewPanelModel* panel);
    bool session() const { return m_session; }
    void setSession(bool session);
    BoothSettings* settings() const { return m_settings.get(); }
    BoothViewModel* viewModel() const { return m_viewModel.get(); }

Q_SIGNALS:
    void madeChanged();

private:
    void refill();

    QPointer<DevicePreviewPanelModel> m_panel;
    QMetaObject::Connection m_bodiesConnection;
    bool m_session = false;
    bool m_made = false;
    // Declared in the order they are made, so they go in the reverse.
    std::unique_ptr<BoothSettings> m_settings;
    std::unique_ptr<CameraController> m_camera;
    std::unique_ptr<BoothViewModel> m_viewModel;
};
