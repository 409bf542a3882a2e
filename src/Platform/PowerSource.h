#pragma once

#include <QString>

#include <optional>

// The computer's internal battery, as the power-source probe of the system
// check reads it: UPower over the system bus, or the kernel's
// /sys/class/power_supply tree when no UPower answers.
//
// A battery counts only with a usable charge reading: a percentage that is
// not a number, or an energy/charge whose full value is below 1, makes the
// source not count (a computer "without a battery"); a percentage outside
// 0…100 is clamped. Synchronous; any thread (each call opens its own bus
// connection).
namespace PowerSource {

struct Battery {
    double percent = 0;    // 0…100, not rounded
    bool charging = false; // charging, or on line power
    bool operator==(const Battery&) const = default;
};

// What one source of readings said: `answered` false means it could not be
// read at all (no UPower on the bus, no sysfs folder), so the next source is
// asked; `battery` is empty when it answered and no battery counts.
struct Reading {
    bool answered = false;
    std::optional<Battery> battery;
};

struct Options {
    QString busAddress;   // empty: the system bus
    QString sysfsRoot = QStringLiteral("/sys/class/power_supply");
    int busTimeoutMs = 1500;
};

// UPower first, then sysfs; none when neither has a battery that counts.
std::optional<Battery> internalBattery(const Options& options = {});

Reading fromUPower(const QString& busAddress, int timeoutMs);
Reading fromSysfs(const QString& root);

// A percentage as a battery's reading gives it: none for NaN, clamped to 0…100.
std::optional<double> sanePercent(double value);

}  // namespace PowerSource
