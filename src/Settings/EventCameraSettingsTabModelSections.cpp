// The camera settings rows, the DSLR fields and defaults, the autostart
// section and the DSLR rotation of this computer.

#include "EventCameraSettingsTabModel.h"

#include "Booth/EDSDKCameraController.h"
#include "Model/CameraDSLROptions.h"
#include "Settings/SettingsTabController.h"
#include "UI/SettingsForm.h"

#include <QVariantMap>

#include <cmath>
#include <limits>

namespace {

// For lists whose texts are shown exactly as they are stored, so the titles are not translated.
QVariantList sameValueAndTitle(const QStringList& texts) {
    QVariantList list;
    for (const QString& text : texts) list.append(SettingsOption::entry(text, text));
    return list;
}

const QString sensitivityField = QStringLiteral("slowMoAutoStartSensitivity");

}  // namespace

QString EventCameraSettingsTabModel::dslrNote() const {
    // Reading the note goes through rotationOwner(), which also connects the signal that later
    // announces a changed note.
    return tr("Photo and video settings are sent to the camera over %1.").arg(rotationOwner()->connectionName());
}

QVariantList EventCameraSettingsTabModel::isoModeOptions() {
    return {SettingsOption::entry(QStringLiteral("auto"), tr("Auto")), SettingsOption::entry(QStringLiteral("manual"), tr("Manual"))};
}

QVariantList EventCameraSettingsTabModel::isoOptions() { return sameValueAndTitle(CameraDSLROptions::iso()); }

QVariantList EventCameraSettingsTabModel::shutterSpeedOptions() {
    return sameValueAndTitle(CameraDSLROptions::shutterSpeed());
}

QVariantList EventCameraSettingsTabModel::apertureOptions() { return sameValueAndTitle(CameraDSLROptions::aperture()); }

QVariantList EventCameraSettingsTabModel::whiteBalanceOptions() {
    QVariantList list;
    // Unlike the other camera lists, these entries carry a title of their own beside the value.
    for (const auto& [value, title] : CameraDSLROptions::whiteBalance()) list.append(SettingsOption::entry(value, title));
    return list;
}

QVariantList EventCameraSettingsTabModel::rotationOptions() {
    return {SettingsOption::entry(QStringLiteral("0"), tr("Landscape 0°")), SettingsOption::entry(QStringLiteral("90"), tr("Portrait 90°")),
            SettingsOption::entry(QStringLiteral("180"), tr("Landscape 180°")), SettingsOption::entry(QStringLiteral("270"), tr("Portrait 270°"))};
}

QVariantMap EventCameraSettingsTabModel::dslrFields(const QString& prefix) {
    // The prefix becomes the start of a body member's name: "photo" maps isoMode to "photoIsoMode"
    // and aperture to "photoAperture".
    if (prefix != QLatin1String("photo") && prefix != QLatin1String("video")) return {};
    return {{QStringLiteral("isoMode"), prefix + QStringLiteral("IsoMode")},
            {QStringLiteral("isoValue"), prefix + QStringLiteral("IsoValue")},
            {QStringLiteral("shutterSpeed"), prefix + QStringLiteral("ShutterSpeed")},
            {QStringLiteral("aperture"), prefix + QStringLiteral("Aperture")},
            {QStringLiteral("whiteBalance"), prefix + QStringLiteral("WhiteBalance")}};
}

bool EventCameraSettingsTabModel::isoValueEnabled(const QVariant& isoMode) {
    // The type is checked first because toString() would also convert other kinds, such as a byte
    // array holding "manual". An unset mode leaves the row disabled, at opacity 0.4.
    return isoMode.typeId() == QMetaType::QString && isoMode.toString() == QLatin1String("manual");
}

double EventCameraSettingsTabModel::isoValueOpacity(const QVariant& isoMode) {
    return isoValueEnabled(isoMode) ? 1.0 : 0.4;
}

QString EventCameraSettingsTabModel::exposureText(const QVariant& value) {
    // A value that doesn't convert to a number counts as 0.
    return SettingsForm::formatted(value.toDouble(), QStringLiteral("%.1f"));
}

QString EventCameraSettingsTabModel::sensitivityText(const QVariant& value) {
    return QString::number(value.toLongLong()) + QStringLiteral("%");
}

double EventCameraSettingsTabModel::sensitivityValue(const QVariant& value) { return double(value.toLongLong()); }

std::optional<qint64> EventCameraSettingsTabModel::roundedSensitivity(double value) {
    // NaN has to be turned away here: both comparisons in the range test below are false for it,
    // so it would reach the integer conversion.
    if (!std::isfinite(value)) return std::nullopt;
    // std::round takes halves away from zero; a result past the 64-bit range
    // (2^63 and up) cannot be stored.
    const double whole = std::round(value);
    // The limits are -2^63, which fits and is allowed, and 2^63, which doesn't and is refused. The
    // largest qint64, 2^63 - 1, has no exact double, hence >= against 2^63. Ordinary values pass:
    // 49.5 becomes 50 and -2.5 becomes -3.
    if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0) return std::nullopt;
    return qint64(whole);
}

void EventCameraSettingsTabModel::setSensitivity(double value) {
    SettingsTabController* tab = controller();
    const std::optional<qint64> whole = roundedSensitivity(value);
    // Stored as a 64-bit integer and not as the slider's double, since setField() refuses a value
    // of another kind.
    if (tab && whole) tab->setField(sensitivityField, QVariant::fromValue(*whole));
}

// The rotation.

EDSDKCameraController* EventCameraSettingsTabModel::rotationOwner() const {
    // The pointer is null before the first use, after setRotationOwner(nullptr) and once a given
    // owner has been destroyed; each case falls back to the shared controller.
    if (!m_rotationOwner) {
        m_rotationOwner = &EDSDKCameraController::shared();
        // The flag may still be true from an owner that was destroyed; left so, the shared
        // controller's changes would never be heard.
        m_rotationConnected = false;
    }
    // Tested apart from the pointer, because setRotationOwner() stores an owner without connecting
    // it. The flag keeps repeated reads from connecting twice and sending each change more than
    // once.
    if (!m_rotationConnected) {
        connect(m_rotationOwner, &EDSDKCameraController::rotationDegreesChanged, this,
                &EventCameraSettingsTabModel::rotationChanged);
        connect(m_rotationOwner, &EDSDKCameraController::connectedCameraNameChanged, this,
                &EventCameraSettingsTabModel::dslrNoteChanged);
        m_rotationConnected = true;
    }
    return m_rotationOwner;
}

void EventCameraSettingsTabModel::setRotationOwner(EDSDKCameraController* owner) {
    // Ends the old owner's signals, which would otherwise still announce rotations the tab no
    // longer shows.
    if (m_rotationOwner) disconnect(m_rotationOwner, nullptr, this, nullptr);
    m_rotationOwner = owner;
    m_rotationConnected = false;
    // Both values may differ under the new owner. A view that reads them again calls
    // rotationOwner(), which then makes the connections.
    Q_EMIT rotationChanged();
    Q_EMIT dslrNoteChanged();
}

// Given as text to match the option values: 90 becomes "90", which rotationTitle() finds as
// "Portrait 90°".
QString EventCameraSettingsTabModel::rotation() const { return QString::number(rotationOwner()->rotationDegrees()); }

QString EventCameraSettingsTabModel::rotationTitle() const { return titleFor(rotationOptions(), rotation()); }

int EventCameraSettingsTabModel::rotationDegreesFrom(const QString& value) {
    bool ok = false;
    // Base 10 is fixed, so "090" reads as 90, while "0x5A", "90°" and an empty text fail and give
    // 0.
    const int degrees = value.toInt(&ok, 10);
    return ok ? degrees : 0;
}

void EventCameraSettingsTabModel::setRotation(const QString& value) {
    // rotationOwner() connects before the value is set, so the change this call causes already
    // reaches rotationChanged.
    rotationOwner()->setRotationDegrees(rotationDegreesFrom(value));
}

QString EventCameraSettingsTabModel::titleFor(const QVariantList& options, const QString& value) {
    return SettingsForm::pickerTitle(options, value);
}
