#pragma once

#include <QString>

#include <optional>

// The device's two secrets, "deviceToken" and "deviceUUID", as items of the
// keychain service "com.vorquillane.app.device" in the user's secret store
// (the Secret Service through QtKeychain). Nothing is kept in memory and
// nothing ever falls back to a plain file.
//
// The calls are synchronous: each waits for the secret store's answer while
// the event loop keeps running.
namespace KeychainStore {

inline constexpr const char* serviceName = "com.vorquillane.app.device";

// The stored text, or none (missing item, locked or absent secret store).
std::optional<QString> get(const QString& key);

// Replaces the item's value. False, with the store's error text, when the
// value could not be stored (for example, no secret store answers); the old
// item is gone either way.
bool set(const QString& value, const QString& key, QString* error = nullptr);

// Removes the item; a missing item is not an error.
void remove(const QString& key);

}  // namespace KeychainStore
