#pragma once

#include "Core/Published.h"
#include "Model/SoundCue.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CameraController;

struct CameraTestTiming {
    std::chrono::milliseconds countdownStep{1000};  // between the numbers 3, 2, 1 and the capture
    std::chrono::milliseconds recording{2000};      // length of a test clip
    std::chrono::milliseconds bannerCheck{4000};    // until a camera message still shown is cleared
};

// The camera test screen's state and every decision it makes: the live
// camera of its own, the mode and delay, the eight settings tiles with their
// popovers and detail panels, the countdown with its cues, the test capture
// and its result, and the camera's message banner.
//
// The camera, the timing and the cue player can be replaced (tests). The
// model owns its camera: appear() configures and starts it, disappear()
// stops it and ends a countdown without a capture; the model going ends
// everything. A test clip is deleted once its result is replaced or closed,
// and when the model goes: nothing of a test is kept. GUI thread.
class CameraTestModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Mode { photo, slowMo, video };
    Q_ENUM(Mode)
    enum class Delay { none, threeSeconds };
    Q_ENUM(Delay)
    // `none` is the absent panel: the sheet shows its rows.
    enum class DetailPanel { none = -1, exposure, zoom, whiteBalance };
    Q_ENUM(DetailPanel)

    struct TestResult {
        QUuid id;
        Mode mode = Mode::photo;
        std::optional<QImage> photo;
        std::optional<QUrl> videoURL;
    };

private:
    Q_PROPERTY(CameraController* camera READ camera CONSTANT)
    VQ_PUBLISHED(Mode, mode, setMode, Mode::photo)
    VQ_PUBLISHED(Delay, delay, setDelay, Delay::none)
    VQ_PUBLISHED(DetailPanel, detailPanel, setDetailPanel, DetailPanel::none)
    VQ_PUBLISHED(bool, liveMirrored, setLiveMirrored, false)
    VQ_PUBLISHED(bool, showMirrorMenu, setShowMirrorMenu, false)
    VQ_PUBLISHED(bool, outputMirrored, setOutputMirrored, false)
    VQ_PUBLISHED(bool, showOutputMirrorWarning, setShowOutputMirrorWarning, false)
    VQ_PUBLISHED(double, zoom, setZoom, 1.0)
    VQ_PUBLISHED(float, exposureBias, setExposureBias, 0.0f)
    VQ_PUBLISHED(bool, isoAuto, setIsoAuto, true)
    VQ_PUBLISHED(float, isoValue, setIsoValue, 100.0f)
    VQ_PUBLISHED(bool, showISOPicker, setShowISOPicker, false)
    VQ_PUBLISHED(bool, shutterAuto, setShutterAuto, true)
    VQ_PUBLISHED(int, shutterDenominator, setShutterDenominator, 60)
    VQ_PUBLISHED(bool, showShutterPicker, setShowShutterPicker, false)
    VQ_PUBLISHED(bool, wbAuto, setWbAuto, true)
    VQ_PUBLISHED(float, wbTemperature, setWbTemperature, 5600.0f)
    VQ_PUBLISHED(float, wbTint, setWbTint, 0.0f)
    VQ_PUBLISHED(bool, torchOn, setTorchOn, false)
    VQ_PUBLISHED(bool, isCountingDown, setIsCountingDown, false)
    VQ_PUBLISHED(int, countdownValue, setCountdownValue, 0)

    // What the view shows, all following the fields above.
    Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
    Q_PROPERTY(QStringList delayLabels READ delayLabels CONSTANT)
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY modeChanged)
    Q_PROPERTY(int delayIndex READ delayIndex NOTIFY delayChanged)
    Q_PROPERTY(QString detailPanelName READ detailPanelName NOTIFY detailPanelChanged)
    Q_PROPERTY(QString usbBadge READ usbBadge NOTIFY tilesChanged)
    Q_PROPERTY(bool usbOn READ usbOn NOTIFY tilesChanged)
    Q_PROPERTY(QString liveMirrorBadge READ liveMirrorBadge NOTIFY tilesChanged)
    Q_PROPERTY(QString outputMirrorBadge READ outputMirrorBadge NOTIFY tilesChanged)
    Q_PROPERTY(QString shutterText READ shutterText NOTIFY tilesChanged)
    Q_PROPERTY(QString isoText READ isoText NOTIFY tilesChanged)
    Q_PROPERTY(QString exposureText READ exposureText NOTIFY tilesChanged)
    Q_PROPERTY(QString zoomText READ zoomText NOTIFY tilesChanged)
    Q_PROPERTY(QString whiteBalanceText READ whiteBalanceText NOTIFY tilesChanged)
    Q_PROPERTY(QString wbTemperatureText READ wbTemperatureText NOTIFY tilesChanged)
    Q_PROPERTY(QString wbTintText READ wbTintText NOTIFY tilesChanged)
    Q_PROPERTY(QString torchIcon READ torchIcon NOTIFY torchOnChanged)
    Q_PROPERTY(QString externalPill READ externalPill NOTIFY cameraStateChanged)
    Q_PROPERTY(QString usingPill READ usingPill NOTIFY cameraStateChanged)
    Q_PROPERTY(QString testButtonTitle READ testButtonTitle NOTIFY modeChanged)
    Q_PROPERTY(bool testButtonEnabled READ testButtonEnabled NOTIFY cameraStateChanged)
    Q_PROPERTY(QString bannerMessage READ bannerMessage NOTIFY cameraStateChanged)
    Q_PROPERTY(QList<int> isoOptions READ isoOptions NOTIFY cameraStateChanged)
    Q_PROPERTY(QList<int> shutterOptions READ shutterOptions NOTIFY cameraStateChanged)
    // What each picker lists: autoSelection (-1), then the options.
    Q_PROPERTY(QList<int> isoChoices READ isoChoices NOTIFY cameraStateChanged)
    Q_PROPERTY(QList<int> shutterChoices READ shutterChoices NOTIFY cameraStateChanged)
    Q_PROPERTY(int isoSelection READ isoSelection WRITE setIsoSelection NOTIFY tilesChanged)
    Q_PROPERTY(int shutterSelection READ shutterSelection WRITE setShutterSelection NOTIFY tilesChanged)
    Q_PROPERTY(double exposureMinimum READ exposureMinimum NOTIFY cameraStateChanged)
    Q_PROPERTY(double exposureMaximum READ exposureMaximum NOTIFY cameraStateChanged)
    Q_PROPERTY(double zoomMaximum READ zoomMaximum NOTIFY cameraStateChanged)
    // The open result: whether there is one, its tag, and what it shows.
    Q_PROPERTY(bool hasTestResult READ hasTestResult NOTIFY testResultChanged)
    Q_PROPERTY(QString resultTag READ resultTag NOTIFY testResultChanged)
    Q_PROPERTY(QVariant resultPhoto READ resultPhoto NOTIFY testResultChanged)
    Q_PROPERTY(QUrl resultVideoURL READ resultVideoURL NOTIFY testResultChanged)
    Q_PROPERTY(QString resultId READ resultId NOTIFY testResultChanged)

public:
    using CuePlayer = std::function<void(SoundCue)>;

    static constexpr int autoSelection = -1;
    static const QList<int> isoCandidates;
    static const QList<int> shutterDenominators;

    // A camera of its own on the machine's cameras.
    explicit CameraTestModel(QObject* parent = nullptr);
    // `camera` (taken over), `timing` and `playCue` as given; an empty
    // `playCue` plays through the tone generator.
    CameraTestModel(std::unique_ptr<CameraController> camera, CameraTestTiming timing, CuePlayer playCue,
                    QObject* parent = nullptr);
    ~CameraTestModel() override;

    CameraController* camera() const { return m_camera.get(); }
    const std::optional<TestResult>& testResult() const { return m_testResult; }
    // Shows `result`; a clip of the one it replaces is deleted.
    void setTestResult(std::optional<TestResult> result);

    // The screen coming on and going off.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    // The test run.
    Q_INVOKABLE void runTest();
    void performCapture();
    // Done on the result: clears it (its clip is deleted once the player is gone).
    Q_INVOKABLE void closeResult();
    // The result's clip could not be played: the sheet closes as by Done.
    Q_INVOKABLE void resultFailed() { closeResult(); }

    // By position in modeLabels / delayLabels; another position changes nothing.
    Q_INVOKABLE void chooseMode(int index);
    Q_INVOKABLE void chooseDelay(int index);
    int modeIndex() const { return static_cast<int>(mode()); }
    int delayIndex() const { return static_cast<int>(delay()); }
    Q_INVOKABLE void toggleLiveMirrored() { setLiveMirrored(!liveMirrored()); }
    Q_INVOKABLE void toggleTorch();

    // The tiles.
    Q_INVOKABLE void clickUsbTile();
    Q_INVOKABLE void clickLiveMirrorTile() { setShowMirrorMenu(true); }
    Q_INVOKABLE void clickOutputMirrorTile();
    Q_INVOKABLE void clickShutterTile() { setShowShutterPicker(true); }
    Q_INVOKABLE void clickIsoTile() { setShowISOPicker(true); }
    void openDetailPanel(DetailPanel panel) { setDetailPanel(panel); }
    Q_INVOKABLE void openExposurePanel() { setDetailPanel(DetailPanel::exposure); }
    Q_INVOKABLE void openZoomPanel() { setDetailPanel(DetailPanel::zoom); }
    Q_INVOKABLE void openWhiteBalancePanel() { setDetailPanel(DetailPanel::whiteBalance); }
    // "exposure", "zoom", "whiteBalance", or empty while the sheet shows its rows.
    QString detailPanelName() const;
    Q_INVOKABLE void closeDetailPanel() { setDetailPanel(DetailPanel::none); }
    // Rows 0 to 2 of the mirror menu; whether a row shows the check mark.
    Q_INVOKABLE void chooseMirrorRow(int row);
    Q_INVOKABLE bool mirrorRowChecked(int row) const;
    // The output-mirroring alert.
    Q_INVOKABLE void continueOutputMirroring();
    Q_INVOKABLE void cancelOutputMirroring() { setShowOutputMirrorWarning(false); }

    // The pickers and panels.
    QList<int> isoOptions() const;
    QList<int> shutterOptions() const;
    QList<int> isoChoices() const { return QList<int>{autoSelection} + isoOptions(); }
    QList<int> shutterChoices() const { return QList<int>{autoSelection} + shutterOptions(); }
    int isoSelection() const;
    void setIsoSelection(int value);
    int shutterSelection() const;
    void setShutterSelection(int value);
    Q_INVOKABLE void slideExposure(double value);
    Q_INVOKABLE void resetExposure();
    Q_INVOKABLE void slideZoom(double value);
    Q_INVOKABLE void resetZoom();
    Q_INVOKABLE void chooseWhiteBalanceAuto(bool automatic);
    Q_INVOKABLE void slideWbTemperature(double value);
    Q_INVOKABLE void slideWbTint(double value);
    double exposureMinimum() const;
    double exposureMaximum() const;
    double zoomMaximum() const;

    QString usbBadge() const;
    bool usbOn() const;
    QString liveMirrorBadge() const;
    QString outputMirrorBadge() const;
    QString shutterText() const;
    QString isoText() const;
    QString exposureText() const;
    QString zoomText() const;
    QString whiteBalanceText() const;
    QString wbTemperatureText() const;
    QString wbTintText() const;
    QString torchIcon() const;
    QString externalPill() const;
    QString usingPill() const;
    QString testButtonTitle() const;
    bool testButtonEnabled() const;
    QString bannerMessage() const;

    bool hasTestResult() const { return m_testResult.has_value(); }
    QString resultTag() const;
    QVariant resultPhoto() const;
    QUrl resultVideoURL() const;
    QString resultId() const;

    static QStringList modeLabels();
    static QStringList delayLabels();
    // "Photo", "360 Slow-mo", "Video"; "No delay", "3s delay".
    static QString label(Mode mode);
    static QString label(Delay delay);
    // "%.2f" as printf rounds it.
    static QString twoDecimals(double value);

Q_SIGNALS:
    void tilesChanged();
    void cameraStateChanged();
    void testResultChanged();

private:
    void countdownStep();
    void playCue(SoundCue cue);
    void cameraMessageChanged();
    // Deletes the clip of `result`, on a later turn of the event loop.
    static void discardClip(const std::optional<TestResult>& result);

    std::unique_ptr<CameraController> m_camera;
    CameraTestTiming m_timing;
    CuePlayer m_playCue;
    QTimer m_countdownTimer;
    std::optional<TestResult> m_testResult;
    bool m_captureInFlight = false;
    bool m_bannerShown = false;
    bool m_shown = false;
};
