/*
 * Computes the overlay's texts and flags on demand from two objects it does not own, the settings
 * and the camera, plus a little state of its own. The value signals of each object are funnelled
 * into one signal here, settingsValuesChanged or cameraValuesChanged, on which the bound
 * properties are read again. Both objects are held by QPointer, which turns null when they are
 * destroyed, so the getters test it and fall back to a default.
 */
#include "Operator/InEventSettingsOverlayModel.h"

#include "Booth/CameraController.h"
#include "Model/BoothSettings.h"

InEventSettingsOverlayModel::InEventSettingsOverlayModel(QObject* parent) : QObject(parent) {}

void InEventSettingsOverlayModel::setSettings(BoothSettings* settings) {
    if (m_settings == settings) return;
    // Dropped before the pointer changes, otherwise a replaced settings object that is still alive
    // would keep triggering updates. Disconnecting by handle leaves other connections to that
    // object alone.
    for (const auto& c : std::as_const(m_settingsConnections)) disconnect(c);
    m_settingsConnections.clear();
    m_settings = settings;
    if (settings) {
        // The braced list compiles only while these signals share one member-pointer type, so a
        // signal with another signature needs its own connect().
        for (auto signal : {&BoothSettings::printAutomaticallyChanged, &BoothSettings::galleryButtonModeChanged,
                            &BoothSettings::inEventMenuGalleryButtonsChanged})
            m_settingsConnections.append(
                connect(settings, signal, this, &InEventSettingsOverlayModel::settingsValuesChanged));
    }
    Q_EMIT settingsChanged();
    // The new object has emitted nothing yet, but its values may differ from the old one's, so the
    // derived properties are announced here.
    Q_EMIT settingsValuesChanged();
}

void InEventSettingsOverlayModel::setCamera(CameraController* camera) {
    if (m_camera == camera) return;
    for (const auto& c : std::as_const(m_cameraConnections)) disconnect(c);
    m_cameraConnections.clear();
    m_camera = camera;
    if (camera) {
        for (auto signal : {&CameraController::isRunningChanged, &CameraController::isUsingExternalCameraChanged,
                            &CameraController::isTorchOnChanged, &CameraController::isScreenFlashActiveChanged})
            m_cameraConnections.append(connect(camera, signal, this, &InEventSettingsOverlayModel::cameraValuesChanged));
    }
    Q_EMIT cameraChanged();
    // Sent for a null camera too, since the name, state and flags then drop to their defaults.
    Q_EMIT cameraValuesChanged();
}

void InEventSettingsOverlayModel::setIsBoothOpen(bool open) {
    if (m_isBoothOpen == open) return;
    m_isBoothOpen = open;
    Q_EMIT isBoothOpenChanged();
}

void InEventSettingsOverlayModel::unlock() {
    // Nothing here sets the flag back to false, and a repeated call emits no second signal.
    if (m_isUnlocked) return;
    m_isUnlocked = true;
    Q_EMIT isUnlockedChanged();
}

void InEventSettingsOverlayModel::setTab(InEventTab tab) {
    if (m_tab == tab) return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

void InEventSettingsOverlayModel::setTabIndex(int index) {
    // Checked before the cast so that m_tab holds a real enumerator: 0 to 2 pass, while -1 and 3
    // leave the current tab. The bound names the last enumerator, so a tab added after it must
    // move the bound.
    if (index < 0 || index > int(InEventTab::printers)) return;
    setTab(InEventTab(index));
}

QString InEventSettingsOverlayModel::rawValue(InEventTab tab) {
    switch (tab) {
    case InEventTab::boothStatus: return QStringLiteral("Booth Status");
    case InEventTab::camera: return QStringLiteral("Camera");
    case InEventTab::printers: return QStringLiteral("Printers");
    }
    return {};
}

QStringList InEventSettingsOverlayModel::tabTitles() {
    // The order must follow InEventTab, because tabIndex is the enumerator's number: index 1 has
    // to be the camera's label.
    return {rawValue(InEventTab::boothStatus), rawValue(InEventTab::camera), rawValue(InEventTab::printers)};
}

QString InEventSettingsOverlayModel::boothRowTitle() const {
    return m_isBoothOpen ? QStringLiteral("Booth Open") : QStringLiteral("Booth Closed");
}

QString InEventSettingsOverlayModel::boothRowImage() const {
    return m_isBoothOpen ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill");
}

QString InEventSettingsOverlayModel::boothExplanation() const {
    return m_isBoothOpen ? QStringLiteral("Guests can start a new capture from the attract screen.")
                         : QStringLiteral("The attract screen is disabled and guests can't start new captures.");
}

bool InEventSettingsOverlayModel::showsGalleryButton() const {
    return m_settings && m_settings->inEventMenuGalleryButtons() &&
           m_settings->galleryButtonMode() != QLatin1String("none");
}

QStringList InEventSettingsOverlayModel::filters() {
    return {QStringLiteral("None"), QStringLiteral("Warm"), QStringLiteral("Cool"), QStringLiteral("Black & White"),
            QStringLiteral("Vivid")};
}

void InEventSettingsOverlayModel::chooseFilter(const QString& name) {
    // The match is exact and case-sensitive, so "warm" is ignored and the selection stays one of
    // filters().
    if (!filters().contains(name) || m_selectedFilter == name) return;
    m_selectedFilter = name;
    Q_EMIT selectedFilterChanged();
}

QString InEventSettingsOverlayModel::cameraName() const {
    // The && binds tighter than the ?:, so a null camera gives "Front camera".
    return m_camera && m_camera->isUsingExternalCamera() ? QStringLiteral("External camera")
                                                         : QStringLiteral("Front camera");
}

QString InEventSettingsOverlayModel::cameraState() const {
    return m_camera && m_camera->isRunning() ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

bool InEventSettingsOverlayModel::isTorchOn() const { return m_camera && m_camera->isTorchOn(); }

bool InEventSettingsOverlayModel::showsScreenFlashCaption() const {
    return m_camera && m_camera->isScreenFlashActive();
}

bool InEventSettingsOverlayModel::printAutomatically() const {
    return m_settings && m_settings->printAutomatically();
}

void InEventSettingsOverlayModel::setPrintAutomatically(bool on) {
    // No signal is emitted here: the view learns of the change when the settings object emits
    // printAutomaticallyChanged, which setSettings() forwards.
    if (!m_settings || m_settings->printAutomatically() == on) return;
    m_settings->setPrintAutomatically(on);
}
