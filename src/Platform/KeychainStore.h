#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace QCoro {
template <typename T> class Task;
}

// The device's secrets ("deviceToken", "deviceUUID", "stationCode") as items
// of the keychain service "com.vorquillane.app.device" in the user's secret
// store (the Secret Service through QtKeychain). Nothing is kept in memory
// and nothing ever falls back to a plain file.
//
// The environment variable VORQUILLANE_KEYCHAIN_SERVICE, read once, names
// another service instead: each test process sets its own, so processes that
// share one secret store never see each other's items.
//
// The calls are synchronous: each waits for the secret store's answer while
// the event loop keeps running, but never longer than its limit. A store that
// answers after its caller gave up is left to finish on its own; a value it
// stores then is removed again, so a caller that was told "timed out" never
// finds its value kept behind its back.
namespace KeychainStore {

inline constexpr const char* serviceName = "com.vorquillane.app.device";
inline constexpr const char* serviceVariable = "VORQUILLANE_KEYCHAIN_SERVICE";
inline constexpr std::chrono::milliseconds defaultLimit{20000};

enum class Outcome {
    done,       // read or stored
    notFound,   // a read found no item
    refused,    // no secret store, a locked or refusing one, a dismissed prompt
    timedOut,   // no answer within the limit
};

struct ReadResult {
    Outcome outcome = Outcome::notFound;
    std::optional<QString> value;   // set exactly when `outcome` is done
};

// The stored text. Bytes that are not UTF-8 read as not found.
ReadResult read(const QString& key, std::chrono::milliseconds limit = defaultLimit);
// Replaces the item's value (the old item is removed first, whatever follows).
// Done only once the value reads back; a store that claims success and keeps
// nothing, or something else, is refused and leaves no item.
Outcome store(const QString& value, const QString& key, std::chrono::milliseconds limit = defaultLimit,
              QString* error = nullptr);

// The stored text, or none (missing item, locked, absent or silent store).
std::optional<QString> get(const QString& key);

// read() without a loop of its own: the caller's turn returns at once and the
// task ends when the store answers or `limit` has passed (timedOut then),
// whatever other waits run meanwhile.
QCoro::Task<ReadResult> readLater(QString key, std::chrono::milliseconds limit);

// Replaces the item's value. False, with the store's error text, when the
// value could not be stored (for example, no secret store answers); the old
// item is gone either way.
bool set(const QString& value, const QString& key, QString* error = nullptr);

// Removes the item; a missing item is not an error.
void remove(const QString& key, std::chrono::milliseconds limit = defaultLimit);

// How many requests this process has sent to the secret store so far.
int requestsSent();

}  // namespace KeychainStore
