/*
 * Fills live booth settings from plain values and builds session controllers on top of them.
 * apply() finds the property for each key, settingValue() converts the value to that property's
 * exact type, and a key or value that does not fit ends in an exception naming the key. Objects
 * keeps what it makes in creation order, because the controller points at the settings and camera
 * made before it.
 */
#include "BoothSettingsFixture.h"

#include "InertDSLRCamera.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Model/BoothSettings.h"
#include "Platform/CameraDeviceMonitor.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaProperty>

#include <stdexcept>

namespace BoothSettingsFixture {

namespace {

// A tethered camera that is never there.
class AbsentDSLRCamera : public InertDSLRCamera {
public:
    AbsentDSLRCamera() : InertDSLRCamera(false) {}
};

// One instance serves every view model and lives until the program ends, so it outlasts them and
// is not put in m_owned.
AbsentDSLRCamera& absentDSLRCamera() {
    static AbsentDSLRCamera camera;
    return camera;
}

// Being noreturn, it lets callers use a value straight after the check that calls it.
[[noreturn]] void unreadable(const QString& key) {
    throw std::invalid_argument("settings fixture: cannot read \"" + key.toStdString() + "\"");
}

// The variants go back to JSON because T::fromJson reads JSON objects. An item that is not an
// object is read as an empty one, and what fromJson throws passes through unchanged.
template <typename T>
QList<T> recordList(const QVariant& value) {
    QList<T> out;
    for (const QJsonValue& item : QJsonArray::fromVariantList(value.toList())) out.append(T::fromJson(item.toObject()));
    return out;
}

template <typename T>
QMap<QString, T> recordMap(const QVariant& value) {
    QMap<QString, T> out;
    const QJsonObject object = QJsonObject::fromVariantMap(value.toMap());
    for (auto it = object.begin(); it != object.end(); ++it) out.insert(it.key(), T::fromJson(it.value().toObject()));
    return out;
}

// Types that a plain value does not convert to are matched exactly and built by hand; the rest
// fall through to QVariant's own conversion at the end.
QVariant settingValue(const QString& key, QMetaType type, const QVariant& value) {
    if (type == QMetaType::fromType<std::optional<QString>>()) {
        return QVariant::fromValue(value.isNull() ? std::optional<QString>() : std::optional<QString>(value.toString()));
    }
    if (type == QMetaType::fromType<std::optional<QDateTime>>()) {
        if (value.isNull()) return QVariant::fromValue(std::optional<QDateTime>());
        // Takes times with or without milliseconds, such as "2026-05-02T19:00:00Z".
        const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        if (!date.isValid()) unreadable(key);
        return QVariant::fromValue(std::optional<QDateTime>(date));
    }
    // Repeated modes collapse, so ["photo", "gif", "photo"] gives two, but a single unknown name
    // rejects the whole key.
    if (type == QMetaType::fromType<QSet<CaptureMode>>()) {
        QSet<CaptureMode> modes;
        for (const QString& raw : value.toStringList()) {
            const std::optional<CaptureMode> mode = fromRaw<CaptureMode>(raw);
            if (!mode) unreadable(key);
            modes.insert(*mode);
        }
        return QVariant::fromValue(modes);
    }
    if (type == QMetaType::fromType<BrandFont>()) {
        const std::optional<BrandFont> font = fromRaw<BrandFont>(value.toString());
        if (!font) unreadable(key);
        return QVariant::fromValue(*font);
    }
    if (type == QMetaType::fromType<ButtonPositionMap>()) return QVariant::fromValue(recordMap<RemoteButtonPosition>(value));
    if (type == QMetaType::fromType<CaptureButtonCustomizationMap>())
        return QVariant::fromValue(recordMap<RemoteCaptureButtonCustomization>(value));
    if (type == QMetaType::fromType<QList<RemoteAiPrompt>>()) return QVariant::fromValue(recordList<RemoteAiPrompt>(value));
    if (type == QMetaType::fromType<QList<RemoteTemplate>>()) return QVariant::fromValue(recordList<RemoteTemplate>(value));
    // convert() changes the variant in place, hence the copy.
    QVariant converted = value;
    if (!converted.convert(type)) unreadable(key);
    return converted;
}

}  // namespace

// Keys are written in sorted order, and those written before a failing one keep their new values.
void apply(BoothSettings& settings, const QVariantMap& values) {
    const QMetaObject* meta = settings.metaObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int index = meta->indexOfProperty(it.key().toUtf8().constData());
        if (index < 0) unreadable(it.key());
        const QMetaProperty property = meta->property(index);
        if (!property.isWritable()) unreadable(it.key());
        if (!property.write(&settings, settingValue(it.key(), property.metaType(), it.value()))) unreadable(it.key());
    }
}

Objects::Objects() = default;

// Deletes backwards: for a view model that means controller, camera, then settings, so nothing is
// freed while the controller still points to it.
Objects::~Objects() {
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it) delete *it;
}

BoothSettings* Objects::settings(const QVariantMap& values) {
    auto* settings = new BoothSettings;
    // Registered before apply(), which may throw; the destructor then still frees the object.
    m_owned.append(settings);
    apply(*settings, values);
    return settings;
}

BoothViewModel* Objects::viewModel(const QVariantMap& description) {
    BoothSettings* live = settings(description.value(QStringLiteral("settings")).toMap());
    // The demo camera, never a device of the machine.
    const CameraDevice demo = CameraDeviceMonitor::demoVideoDevice(QSize(320, 240), 30, QStringLiteral("smpte"));
    auto* camera = new CameraController(std::make_shared<FixedCameraDeviceMonitor>(QList<CameraDevice>{demo}));
    m_owned.append(camera);
    auto* model = new BoothViewModel(live, camera, BoothViewModelOptions{.dslr = &absentDSLRCamera()});
    m_owned.append(model);
    // Each flag is touched only when its key is present, so the model otherwise keeps its own
    // starting value. "isBoothOpen" is written after the manual switch.
    if (description.contains(QStringLiteral("manualBoothOpen")))
        model->setBoothOpenManually(description.value(QStringLiteral("manualBoothOpen")).toBool());
    if (description.contains(QStringLiteral("isBoothOpen")))
        model->setIsBoothOpen(description.value(QStringLiteral("isBoothOpen")).toBool());
    if (description.contains(QStringLiteral("isAccessWindowExpired")))
        model->setIsAccessWindowExpired(description.value(QStringLiteral("isAccessWindowExpired")).toBool());
    if (description.contains(QStringLiteral("isAccessWindowNotStarted")))
        model->setIsAccessWindowNotStarted(description.value(QStringLiteral("isAccessWindowNotStarted")).toBool());
    return model;
}

}  // namespace BoothSettingsFixture
