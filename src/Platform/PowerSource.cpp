/*
 * Finds the computer's own battery and reports its charge and whether it is charging.
 * internalBattery() asks UPower over D-Bus first and reads the sysfs tree only if UPower gave no
 * answer; an answer without a battery is final. Both readers walk the devices once, keep the first
 * battery with a usable percentage, and note line power wherever it appears in the list. Line
 * power is applied to the battery only after the walk, so the order of the devices does not
 * matter. Nothing is kept between calls.
 */
#include "PowerSource.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace PowerSource {

namespace {

const QString powerUPowerService = QStringLiteral("org.freedesktop.UPower");
const QString powerDeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
constexpr uint powerUPowerLinePower = 1;
constexpr uint powerUPowerBattery = 2;
constexpr uint powerUPowerCharging = 1;

// A failed call gives an empty map. The caller then sees type 0 and no Online value, so the device
// counts neither as line power nor as a battery. The call blocks, and the timeout applies to each
// device separately.
QVariantMap powerDeviceProperties(QDBusConnection& bus, const QString& path, int timeoutMs) {
    QDBusMessage call = QDBusMessage::createMethodCall(powerUPowerService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << powerDeviceInterface;
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    QVariantMap properties;
    const QVariant first = reply.arguments().constFirst();
    // A D-Bus dictionary normally arrives still marshalled inside a QDBusArgument and has to be
    // streamed out; toMap() covers a reply that is already decoded.
    if (first.canConvert<QDBusArgument>()) first.value<QDBusArgument>() >> properties;
    else properties = first.toMap();
    return properties;
}

// Trimming removes the newline that ends sysfs values, so callers can compare with plain words. A
// file that cannot be opened reads as empty, which matches none of those words and fails to parse
// as a number.
QByteArray powerReadSmall(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(256).trimmed();
}

std::optional<double> powerReadNumber(const QString& path) {
    bool ok = false;
    const double value = powerReadSmall(path).toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> sanePercent(double value) {
    // NaN has to be caught first: every comparison with it is false, so std::clamp would hand it
    // back unchanged. Other values are limited, for example 104 to 100 and -3 to 0.
    if (std::isnan(value)) return std::nullopt;
    return std::clamp(value, 0.0, 100.0);
}

Reading fromUPower(const QString& busAddress, int timeoutMs) {
    // Qt hands back an existing connection when a name is reused, so a fresh UUID gives each call
    // a connection of its own that it can close without disturbing others.
    const QString name = QStringLiteral("vq-power-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDBusConnection bus = busAddress.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, name)
                                               : QDBusConnection::connectToBus(busAddress, name);
    Reading reading;
    if (bus.isConnected()) {
        const QDBusMessage call = QDBusMessage::createMethodCall(powerUPowerService, QStringLiteral("/org/freedesktop/UPower"),
                                                                 powerUPowerService, QStringLiteral("EnumerateDevices"));
        const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            // Set before any device is looked at: an empty device list still counts as an answer
            // and keeps internalBattery() from asking sysfs.
            reading.answered = true;
            QList<QDBusObjectPath> paths;
            const QVariant first = reply.arguments().constFirst();
            if (first.canConvert<QDBusArgument>()) first.value<QDBusArgument>() >> paths;
            bool linePower = false;
            std::optional<Battery> battery;
            for (const QDBusObjectPath& path : paths) {
                const QVariantMap properties = powerDeviceProperties(bus, path.path(), timeoutMs);
                const uint type = properties.value(QStringLiteral("Type")).toUInt();
                // Line power, or a device of unknown type that says it is online.
                if ((type == powerUPowerLinePower || type == 0) && properties.value(QStringLiteral("Online")).toBool())
                    linePower = true;
                // The loop goes on after a battery is found, because a line power device may still
                // follow.
                if (type != powerUPowerBattery || battery) continue;
                // A battery that powers the computer, not a mouse's or a phone's.
                if (!properties.value(QStringLiteral("PowerSupply"), true).toBool()) continue;
                bool ok = false;
                const double raw = properties.value(QStringLiteral("Percentage")).toDouble(&ok);
                const std::optional<double> percent = ok ? sanePercent(raw) : std::nullopt;
                if (!percent) continue;
                battery = Battery{*percent, properties.value(QStringLiteral("State")).toUInt() == powerUPowerCharging};
            }
            if (battery && linePower) battery->charging = true;
            reading.battery = battery;
        }
    }
    // Qt keeps named connections registered until they are removed, so this runs on the failed
    // paths too.
    QDBusConnection::disconnectFromBus(name);
    return reading;
}

Reading fromSysfs(const QString& root) {
    const QDir folder(root);
    if (!folder.exists()) return {};
    Reading reading{true, std::nullopt};
    bool linePower = false;
    // Sorting by name makes the choice repeatable: with BAT0 and BAT1 both usable, BAT0 is taken.
    const QStringList entries = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        const QString base = folder.filePath(entry) + QLatin1Char('/');
        const QByteArray type = powerReadSmall(base + QStringLiteral("type"));
        if (type == "Mains" && powerReadSmall(base + QStringLiteral("online")) == "1") linePower = true;
        if (type != "Battery" || reading.battery) continue;
        if (powerReadSmall(base + QStringLiteral("scope")) == "Device") continue;   // a peripheral's battery
        std::optional<double> percent;
        // Only the ratio matters, so the unit of the pair cancels out: 30000000 now of 50000000
        // full gives 60. The first pair with both files readable ends the search, and the capacity
        // file is read only if no percentage came out of it.
        for (const char* pair : {"energy", "charge"}) {
            const QString prefix = base + QLatin1String(pair);
            const std::optional<double> now = powerReadNumber(prefix + QStringLiteral("_now"));
            const std::optional<double> full = powerReadNumber(prefix + QStringLiteral("_full"));
            if (now && full) {
                if (*full >= 1) percent = sanePercent(*now / *full * 100.0);
                break;
            }
        }
        if (!percent) {
            if (const std::optional<double> capacity = powerReadNumber(base + QStringLiteral("capacity"))) percent = sanePercent(*capacity);
        }
        // A battery without a usable percentage is passed over, which leaves room for a later one.
        if (!percent) continue;
        reading.battery = Battery{*percent, powerReadSmall(base + QStringLiteral("status")) == "Charging"};
    }
    // A battery that is full or idle while plugged in therefore also reads as charging.
    if (reading.battery && linePower) reading.battery->charging = true;
    return reading;
}

std::optional<Battery> internalBattery(const Options& options) {
    const Reading upower = fromUPower(options.busAddress, options.busTimeoutMs);
    if (upower.answered) return upower.battery;
    return fromSysfs(options.sysfsRoot).battery;
}

}  // namespace PowerSource
