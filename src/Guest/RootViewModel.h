#pragma once

#include "Booth/BoothStage.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class BoothSettings;
class BoothViewModel;
class TaskCancellation;
Q_MOC_INCLUDE("Model/BoothSettings.h")
Q_MOC_INCLUDE("Booth/BoothViewModel.h")

// The booth's root view's own state: the one session controller of the
// launched event (with its webcam controller), made the first time the view
// appears and kept until the view goes, and the live refresh of the event,
// which runs while the view is shown. GUI thread only.
class RootViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(BoothViewModel* viewModel READ viewModel NOTIFY viewModelChanged)
    // The session's stage shows the live camera stage (every stage but the
    // nine with screens of their own).
    Q_PROPERTY(bool showsLiveCameraStage READ showsLiveCameraStage NOTIFY showsLiveCameraStageChanged)
    // The session is in its share stage: the share screen shows.
    Q_PROPERTY(bool showsShareView READ showsShareView NOTIFY showsLiveCameraStageChanged)

public:
    explicit RootViewModel(QObject* parent = nullptr);
    ~RootViewModel() override;

    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);
    BoothViewModel* viewModel() const { return m_viewModel.get(); }
    bool showsLiveCameraStage() const;
    static bool showsLiveCameraStage(BoothStage stage);
    bool showsShareView() const;

    // The view came into the window: on the first appearance (with settings)
    // the camera and session controllers are made; the motion auto start is
    // allowed and the live refresh starts.
    Q_INVOKABLE void appear();
    // The view left the window: no motion auto start, and the live refresh
    // ends at once (an ongoing wait included).
    Q_INVOKABLE void disappear();

Q_SIGNALS:
    void settingsChanged();
    void viewModelChanged();
    void showsLiveCameraStageChanged();

private:
    void stopLiveRefresh();
    void releaseViewModel();

    QPointer<BoothSettings> m_settings;
    std::unique_ptr<BoothViewModel> m_viewModel;
    std::shared_ptr<TaskCancellation> m_liveRefresh;
    bool m_shown = false;
};
