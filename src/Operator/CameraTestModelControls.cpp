// The settings tiles of the camera test, their popovers and detail panels.

#include "Booth/CameraController.h"
#include "Model/DeviceSettings.h"
#include "Operator/CameraTestModel.h"

#include <cmath>

const QList<int> CameraTestModel::isoCandidates{25,  32,  40,  50,   64,   80,   100,  125,  160,
                                                200, 250, 320, 400,  500,  640,  800,  1000, 1250,
                                                1600, 2000, 2500, 3200, 4000, 5000, 6400};
// Denominators of a second, so the list runs from the shortest exposure, 1/8000 s, to the longest,
// 1/2 s. shutterOptions() filters without sorting, so this is also the order of the picker's rows.
const QList<int> CameraTestModel::shutterDenominators{8000, 6400, 5000, 4000, 3200, 2500, 2000, 1600, 1250,
                                                      1000, 800,  640,  500,  400,  320,  250,  200,  160,
                                                      125,  100,  80,   60,   50,   40,   30,   25,   20,
                                                      15,   13,   10,   8,    6,    5,    4,    3,    2};

namespace {

// A whole number of a value that may be anything a camera reports.
QString cameraTestWholeText(double value) {
    // Converting NaN or an infinity to an integer is undefined in C++, so those show as 0. Other
    // values lose their fraction toward zero: 5599.9 reads 5599 and -12.7 reads -12.
    if (!std::isfinite(value)) return QStringLiteral("0");
    return QString::number(static_cast<qint64>(std::trunc(value)));
}

}  // namespace

// --- tile texts ---------------------------------------------------------------------------

bool CameraTestModel::usbOn() const { return DeviceSettings::shared().useExternalCameraIfAvailable(); }
QString CameraTestModel::usbBadge() const { return usbOn() ? QStringLiteral("ON") : QStringLiteral("OFF"); }
QString CameraTestModel::liveMirrorBadge() const {
    return liveMirrored() ? QStringLiteral("FEED") : QStringLiteral("OFF");
}
QString CameraTestModel::outputMirrorBadge() const {
    return outputMirrored() ? QStringLiteral("ON") : QStringLiteral("OFF");
}
QString CameraTestModel::shutterText() const {
    return shutterAuto() ? QStringLiteral("Auto") : QStringLiteral("1/") + QString::number(shutterDenominator());
}
QString CameraTestModel::isoText() const { return isoAuto() ? QStringLiteral("Auto") : cameraTestWholeText(isoValue()); }
QString CameraTestModel::exposureText() const { return twoDecimals(exposureBias()); }
QString CameraTestModel::zoomText() const { return twoDecimals(zoom()); }
QString CameraTestModel::whiteBalanceText() const {
    return wbAuto() ? QStringLiteral("Auto") : wbTemperatureText() + QLatin1Char('K');
}
QString CameraTestModel::wbTemperatureText() const { return cameraTestWholeText(wbTemperature()); }
QString CameraTestModel::wbTintText() const { return cameraTestWholeText(wbTint()); }

// --- toggle tiles and the mirror menu ---------------------------------------------------------

void CameraTestModel::clickUsbTile() {
    DeviceSettings& settings = DeviceSettings::shared();
    // The setting flips before the camera is called, so a device choice that reads it finds the
    // new value.
    settings.setUseExternalCameraIfAvailable(!settings.useExternalCameraIfAvailable());
    m_camera->switchActiveDeviceIfNeeded();
}

// Turning mirroring off takes effect at once. Turning it on only raises the alert: neither the
// flag nor the camera changes until continueOutputMirroring() runs.
void CameraTestModel::clickOutputMirrorTile() {
    if (outputMirrored()) {
        setOutputMirrored(false);
        m_camera->setOutputMirrored(false);
    } else {
        setShowOutputMirrorWarning(true);
    }
}

void CameraTestModel::continueOutputMirroring() {
    setShowOutputMirrorWarning(false);
    setOutputMirrored(true);
    m_camera->setOutputMirrored(true);
}

void CameraTestModel::chooseMirrorRow(int row) {
    if (row < 0 || row > 2) return;
    // Row 0 turns mirroring off; rows 1 and 2 both turn it on.
    setLiveMirrored(row != 0);
    setShowMirrorMenu(false);
}

bool CameraTestModel::mirrorRowChecked(int row) const {
    if (row == 0) return !liveMirrored();
    if (row == 1) return liveMirrored();
    return false;
}

// --- the shutter and ISO pickers -------------------------------------------------------------------

QList<int> CameraTestModel::isoOptions() const {
    const auto [low, high] = m_camera->isoRange();
    QList<int> options;
    // Both ends count: a camera range of 50 to 800 leaves the thirteen steps from 50 through 800.
    for (int iso : isoCandidates) {
        // NaN bounds hold nothing.
        if (static_cast<float>(iso) >= low && static_cast<float>(iso) <= high) options.append(iso);
    }
    // A range that holds no candidate still leaves one manual choice.
    return options.isEmpty() ? QList<int>{100} : options;
}

QList<int> CameraTestModel::shutterOptions() const {
    const auto [low, high] = m_camera->shutterDurationRange();  // nanoseconds
    constexpr qint64 second = 1'000'000'000;
    QList<int> options;
    for (int d : shutterDenominators) {
        // 1/d s lies in [low, high] exactly when low·d ≤ 1 s ≤ high·d.
        const __int128 lowScaled = static_cast<__int128>(low) * d;
        // Whole-number products avoid the rounding of a division, and 128 bits keep a long bound
        // times 8000 from overflowing. With a range of 125,000 to 40,000,000 ns, 8000 stays (low
        // product exactly one second), 25 stays (high product exactly one second) and 20 drops out
        // (high product 800,000,000).
        const __int128 highScaled = static_cast<__int128>(high) * d;
        if (lowScaled <= second && second <= highScaled) options.append(d);
    }
    return options.isEmpty() ? QList<int>{60} : options;
}

int CameraTestModel::isoSelection() const {
    if (isoAuto()) return autoSelection;
    // Picker rows are whole numbers, so the fraction is cut off. A value that is not finite gives
    // 0, which matches no row.
    return std::isfinite(isoValue()) ? static_cast<int>(std::trunc(isoValue())) : 0;
}

void CameraTestModel::setIsoSelection(int value) {
    if (value == autoSelection) {
        setIsoAuto(true);
        m_camera->setAutoExposure();
        return;
    }
    setIsoAuto(false);
    setIsoValue(static_cast<float>(value));
    std::optional<CameraController::Duration> duration;
    // The camera takes ISO and shutter in one call, so a shutter set by hand is sent along: ISO
    // 400 with 1/125 goes out as 400 and {1, 125}. With an automatic shutter the duration stays
    // empty.
    if (!shutterAuto()) duration = CameraController::Duration{1, shutterDenominator()};
    m_camera->setManualExposure(isoValue(), duration);
}

int CameraTestModel::shutterSelection() const { return shutterAuto() ? autoSelection : shutterDenominator(); }

void CameraTestModel::setShutterSelection(int value) {
    // Tested before the check for positive values, which would otherwise reject -1 and leave no
    // way back to automatic.
    if (value == autoSelection) {
        setShutterAuto(true);
        m_camera->setAutoExposure();
        return;
    }
    if (value <= 0) return;  // no such shutter time
    setShutterAuto(false);
    setShutterDenominator(value);
    std::optional<float> iso;
    // An ISO set by hand goes along with the new time; an automatic one is left empty.
    if (!isoAuto()) iso = isoValue();
    m_camera->setManualExposure(iso, CameraController::Duration{1, value});
}

// --- the detail panels ----------------------------------------------------------------------------

double CameraTestModel::exposureMinimum() const { return m_camera->exposureBiasRange().first; }
double CameraTestModel::exposureMaximum() const { return m_camera->exposureBiasRange().second; }
double CameraTestModel::zoomMaximum() const { return m_camera->maxZoomFactor(); }

// A value that is not finite changes neither the model nor the camera. Otherwise the camera is
// sent the stored float, the same number exposureText() formats.
void CameraTestModel::slideExposure(double value) {
    if (!std::isfinite(value)) return;
    setExposureBias(static_cast<float>(value));
    m_camera->setExposureBias(exposureBias());
}

void CameraTestModel::resetExposure() {
    setExposureBias(0.0f);
    m_camera->setExposureBias(0.0f);
}

void CameraTestModel::slideZoom(double value) {
    if (!std::isfinite(value)) return;
    // Narrowed to float although zoom is a double, so 2.2 is kept as about 2.20000005; zoomText()
    // still shows 2.20.
    setZoom(static_cast<float>(value));
    m_camera->setZoomFactor(zoom());
}

void CameraTestModel::resetZoom() {
    setZoom(1.0);
    m_camera->setZoomFactor(1.0);
}

// Switching to manual sends the stored temperature and tint at once, including slides made while
// automatic was on.
void CameraTestModel::chooseWhiteBalanceAuto(bool automatic) {
    setWbAuto(automatic);
    if (automatic) m_camera->setAutoWhiteBalance();
    else m_camera->setWhiteBalance(wbTemperature(), wbTint());
}

void CameraTestModel::slideWbTemperature(double value) {
    if (!std::isfinite(value)) return;
    setWbTemperature(static_cast<float>(value));
    // Under automatic the slide is only remembered, since sending it would ask the camera for
    // manual white balance. Tint goes along because one call sets both.
    if (!wbAuto()) m_camera->setWhiteBalance(wbTemperature(), wbTint());
}

void CameraTestModel::slideWbTint(double value) {
    if (!std::isfinite(value)) return;
    setWbTint(static_cast<float>(value));
    if (!wbAuto()) m_camera->setWhiteBalance(wbTemperature(), wbTint());
}
