/*
 * Keeps one session controller per settings object and turns its stage into the screen to show and
 * a key that tells the view when to build that screen anew. appear() makes the controller and
 * starts the live refresh, disappear() stops the refresh but keeps the controller, and a change or
 * loss of the settings drops both. Stage changes run through followStage(), which works out the
 * next key from the stage remembered before.
 */
#include "Guest/RootViewModel.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Core/TaskCancellation.h"
#include "Model/BoothSettings.h"

#include <QCoro/QCoroTask>

RootViewModel::RootViewModel(QObject* parent) : QObject(parent) {
    connect(this, &RootViewModel::viewModelChanged, this, &RootViewModel::showsLiveCameraStageChanged);
}

// The refresh is cancelled while the controller it was started on still exists.
RootViewModel::~RootViewModel() {
    stopLiveRefresh();
    m_viewModel.reset();
}

void RootViewModel::setSettings(BoothSettings* settings) {
    if (m_settings == settings) return;
    // The session controller lives on one settings object only: when that
    // goes (the booth is left), the controller and its refresh go at once.
    if (m_settings) disconnect(m_settings, nullptr, this, nullptr);
    // Must come before the new pointer is stored, so the old controller never runs beside other
    // settings.
    releaseViewModel();
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &QObject::destroyed, this, [this] {
            releaseViewModel();
            Q_EMIT settingsChanged();
        });
    }
    Q_EMIT settingsChanged();
    // A view that is already shown gets its controller here instead of waiting for another
    // appearance; null settings make appear() return early.
    if (m_shown) appear();
}

void RootViewModel::releaseViewModel() {
    stopLiveRefresh();
    if (!m_viewModel) return;
    m_viewModel.reset();
    ++m_screenKey;
    Q_EMIT viewModelChanged();
    Q_EMIT screenChanged();
}

void RootViewModel::appear() {
    m_shown = true;
    if (!m_viewModel) {
        if (!m_settings) return;
        auto* camera = new CameraController();
        m_viewModel = std::make_unique<BoothViewModel>(m_settings.data(), camera);
        camera->setParent(m_viewModel.get());  // the camera belongs to the session controller
        connect(m_viewModel.get(), &BoothViewModel::stageChanged, this, &RootViewModel::showsLiveCameraStageChanged);
        connect(m_viewModel.get(), &BoothViewModel::stageChanged, this, &RootViewModel::followStage);
        // The first followStage() compares with this; a value left from an earlier controller
        // could give a wrong key.
        m_lastStage = m_viewModel->stage();
        ++m_screenKey;
        Q_EMIT viewModelChanged();
        Q_EMIT screenChanged();
    }
    m_viewModel->setMotionAutoStartAllowed(true);
    // The token doubles as the sign that a refresh was started, so repeated calls start no second
    // one.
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

void RootViewModel::followStage() {
    const BoothStage stage = m_viewModel->stage();
    m_screenKey = nextScreenKey(m_screenKey, m_lastStage, stage);
    m_lastStage = stage;
    Q_EMIT screenChanged();
}

// From key 4, welcome to countdown stays 4, countdown to review gives 5 and review to chooseFilter
// 6.
int RootViewModel::nextScreenKey(int key, BoothStage from, BoothStage to) {
    if (showsLiveCameraStage(from) && showsLiveCameraStage(to)) return key;
    return key + 1;
}

// There is no default label, so a compiler can warn when a new stage has no screen.
RootViewModel::Screen RootViewModel::screenFor(BoothStage stage) {
    switch (stage) {
    case BoothStage::preSessionSurvey: return Screen::PreSessionSurvey;
    case BoothStage::composing: return Screen::Composing;
    case BoothStage::review: return Screen::Review;
    case BoothStage::chooseFilter: return Screen::ChooseFilter;
    case BoothStage::generatingAiPhoto: return Screen::AiGenerating;
    case BoothStage::addStickers: return Screen::StickerPicker;
    case BoothStage::postCaptureSurvey: return Screen::PostCaptureSurvey;
    case BoothStage::sharingSurvey: return Screen::SharingSurvey;
    case BoothStage::share: return Screen::Share;
    case BoothStage::welcome:
    case BoothStage::attractScreen:
    case BoothStage::preparingCamera:
    case BoothStage::chooseBackground:
    case BoothStage::readyToStart:
    case BoothStage::countdown:
    case BoothStage::recordingVideo:
    case BoothStage::chooseTemplate:
    case BoothStage::chooseAiTemplate: break;
    }
    return Screen::LiveCameraStage;
}

bool RootViewModel::showsLiveCameraStage() const { return m_viewModel && showsLiveCameraStage(m_viewModel->stage()); }

bool RootViewModel::showsLiveCameraStage(BoothStage stage) { return screenFor(stage) == Screen::LiveCameraStage; }
