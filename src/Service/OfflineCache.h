#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// Saved copies of the service's cacheable GET answers, one file per URL in
// the offline folder's "api" folder, and the offline folder itself.
// A namespace: no instances. Safe to use from any thread.
namespace OfflineCache {

// The user's Application Support folder + "Vorquillane/offline" (computed
// once). Writers create the folders they write into.
QString root();
QString apiDirectory();

// True when a GET of the relative path (no query) is saved.
bool isCacheable(const QString& path);

// The saved copy of an absolute URL: "<sha256 of the URL text>.json".
// Waits for the saves queued before (so does `apiDirectory`): what is then
// read there is the newest saved copy, whole.
QString fileURL(const QUrl& url);
// True when a URL has a saved copy, or one queued, without waiting.
bool hasSavedCopy(const QUrl& url);

// Stores bytes as the saved copy of a URL; never fails towards the caller.
// The file is written on the cache's one writer thread, in the order of the
// calls, through an atomic replace. A fresh answer also clears
// `servedFromSavedCopy` at once.
void save(const QByteArray& data, const QUrl& url);
// Returns once every queued save is on disk.
void waitForWrites();
// Same, but reports a folder or write failure (the error's text).
bool writeRaw(const QByteArray& data, const QUrl& url, QString* error = nullptr);

// Deletes the saved answers and, when asked, the outbox's pending changes
// and activity. Offline media copies are kept.
void clearAccountData(bool includingPendingChanges);

// When an answer was last served from a saved copy (none when the last
// answer was fresh).
std::optional<QDateTime> servedFromSavedCopy();
void setServedFromSavedCopy(const std::optional<QDateTime>& time);

// Writes a whole file through a temporary file in the same folder.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// A free name beside a file for keeping a copy of it that could not be read:
// the path, ".unreadable-" and the time to the millisecond, then "-2", "-3"…
// when copies kept in the same millisecond took the names before.
QString unusedAsidePath(const QString& path);

}  // namespace OfflineCache
