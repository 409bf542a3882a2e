#include "Guest/RootViewModel.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Core/TaskCancellation.h"
#include "Model/BoothSettings.h"

#include <QCoro/QCoroTask>

RootViewModel::RootViewModel(QObject* parent) : QObject(parent) {
    connect(this, &RootViewModel::viewModelChanged, this, &RootViewModel::showsLiveCameraStageChanged);
}

RootViewModel::~RootViewModel() {
    stopLiveRefresh();
    m_viewModel.reset();
}

void RootViewModel::setSettings(BoothSettings* settings) {
    if (m_settings == settings) return;
    // The session controller lives on one settings object only: when that
    // goes (the booth is left), the controller and its refresh go at once.
    if (m_settings) disconnect(m_settings, nullptr, this, nullptr);
    releaseViewModel();
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &QObject::destroyed, this, [this] {
            releaseViewModel();
            Q_EMIT settingsChanged();
        });
    }
    Q_EMIT settingsChanged();
    if (m_shown) appear();
}

void RootViewModel::releaseViewModel() {
    stopLiveRefresh();
    if (!m_viewModel) return;
    m_viewModel.reset();
    Q_EMIT viewModelChanged();
}

void RootViewModel::appear() {
    m_shown = true;
    if (!m_viewModel) {
        if (!m_settings) return;
        auto* camera = new CameraController();
        m_viewModel = std::make_unique<BoothViewModel>(m_settings.data(), camera);
        camera->setParent(m_viewModel.get());  // the camera belongs to the session controller
        connect(m_viewModel.get(), &BoothViewModel::stageChanged, this, &RootViewModel::showsLiveCameraStageChanged);
        Q_EMIT viewModelChanged();
    }
    m_viewModel->setMotionAutoStartAllowed(true);
    if (!m_liveRefresh) {
        m_liveRefresh = TaskCancellation::make();
        m_viewModel->pollForRemoteChanges(m_liveRefresh);
    }
}

void RootViewModel::disappear() {
    m_shown = false;
    if (m_viewModel) m_viewModel->setMotionAutoStartAllowed(false);
    stopLiveRefresh();
}

void RootViewModel::stopLiveRefresh() {
    if (!m_liveRefresh) return;
    m_liveRefresh->cancel();
    m_liveRefresh.reset();
}

bool RootViewModel::showsLiveCameraStage() const { return m_viewModel && showsLiveCameraStage(m_viewModel->stage()); }

bool RootViewModel::showsShareView() const { return m_viewModel && m_viewModel->stage() == BoothStage::share; }

bool RootViewModel::showsLiveCameraStage(BoothStage stage) {
    switch (stage) {
    case BoothStage::preSessionSurvey:
    case BoothStage::composing:
    case BoothStage::review:
    case BoothStage::chooseFilter:
    case BoothStage::generatingAiPhoto:
    case BoothStage::addStickers:
    case BoothStage::postCaptureSurvey:
    case BoothStage::sharingSurvey:
    case BoothStage::share:
        return false;
    default:
        return true;
    }
}
