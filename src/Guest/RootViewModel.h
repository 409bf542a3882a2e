#pragma once

#include "Booth/BoothStage.h"
#include "Booth/BoothViewModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class BoothSettings;
class TaskCancellation;
Q_MOC_INCLUDE("Model/BoothSettings.h")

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
    // The screen of the current stage, and its identity: the same while the
    // stage moves among the live stages, new on every entry of another stage
    // (which builds its screen anew, with fresh state).
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(int screenKey READ screenKey NOTIFY screenChanged)
    // The screens' cross-fade on a change of key.
    Q_PROPERTY(int fadeDuration READ fadeDuration CONSTANT)

public:
    // Every screen the root shows; each fills the window.
    enum class Screen {
        LiveCameraStage,
        PreSessionSurvey,
        Composing,
        Review,
        ChooseFilter,
        AiGenerating,
        StickerPicker,
        PostCaptureSurvey,
        SharingSurvey,
        Share,
    };
    Q_ENUM(Screen)

    static constexpr int fadeDurationMs = 350;

    explicit RootViewModel(QObject* parent = nullptr);
    ~RootViewModel() override;

    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);
    BoothViewModel* viewModel() const { return m_viewModel.get(); }
    bool showsLiveCameraStage() const;
    static bool showsLiveCameraStage(BoothStage stage);
    static Screen screenFor(BoothStage stage);
    Screen screen() const { return m_viewModel ? screenFor(m_viewModel->stage()) : Screen::LiveCameraStage; }
    int screenKey() const { return m_screenKey; }
    int fadeDuration() const { return fadeDurationMs; }
    // The key after a move from `from` to `to` when the key was `key`.
    static int nextScreenKey(int key, BoothStage from, BoothStage to);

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
    void screenChanged();

private:
    void stopLiveRefresh();
    void releaseViewModel();
    void followStage();

    QPointer<BoothSettings> m_settings;
    std::unique_ptr<BoothViewModel> m_viewModel;
    std::shared_ptr<TaskCancellation> m_liveRefresh;
    bool m_shown = false;
    int m_screenKey = 0;
    BoothStage m_lastStage = BoothStage::welcome;
};
