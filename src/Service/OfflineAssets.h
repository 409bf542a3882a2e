#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QQmlEngine;

namespace QCoro {
template <typename T> class Task;
}

// Copies on this device of the service's media (images, videos, sounds,
// fonts), so the booth still shows them without a network. One bytes file
// and one JSON description per URL in the offline folder's "assets" folder;
// nothing deletes them. Requests made through OfflineAssetNetworkAccessManager
// (the application's and QML's) are answered from these copies.
namespace OfflineAssets {

struct Saved {
    QByteArray data;
    QString mimeType;
    QDateTime savedAt;
};

inline constexpr qint64 maximumSize = 314572800;         // 300 MiB
inline constexpr qint64 freshnessSeconds = 86400;        // one day
inline constexpr const char* plainHeader = "X-Vorquillane-Plain";

// Starts the network status monitor on the main thread and, when an engine
// is given, has QML load through the offline-aware access manager.
void install(QQmlEngine* engine = nullptr);
// Only has QML in `engine` load through the offline-aware access manager.
void installOn(QQmlEngine& engine);

QString directory();
// The eighteen lower-case media extensions the store handles ("png", …, "woff2").
const QSet<QString>& extensions();
bool isCacheable(const QUrl& url);
// SHA-256 of the URL's text as 64 lower-case hexadecimal digits.
QString name(const QUrl& url);
// The bytes file: name + "." + the path's extension when it is one of the
// media extensions (else nothing after the dot).
QString bytesFilePath(const QUrl& url);
QString descriptionFilePath(const QUrl& url);

bool isSaved(const QUrl& url);
// The file work itself, on the calling thread (any thread).
std::optional<Saved> load(const QUrl& url);
void save(const QByteArray& data, const QString& mimeType, const QUrl& url);
// load() on a worker thread, so that a caller on the GUI thread never waits
// for the disk while a copy of many megabytes is read.
QCoro::Task<std::optional<Saved>> loadInBackground(QUrl url);

// Fetches the URL on the plain session and saves it; true when a copy
// exists afterwards (an older one included). Called on another thread, the
// fetch runs on the application's thread and the answer comes back here.
// The body is taken as it arrives and joined and written on a worker
// thread.
QCoro::Task<bool> download(QUrl url);
// A local file URL of a saved copy; otherwise the URL itself, and a
// download starts in the background for next time.
QUrl playableURL(const QUrl& url);
// Makes every URL available offline, at most 4 downloads at a time; returns
// how many are not. `progress(finished, total)` follows each URL.
QCoro::Task<int> prefetch(QList<QUrl> urls, std::function<void(int, int)> progress = {});

// The session for requests that must never be answered from a copy: no
// disk cache, no offline answers, 15 s time-out. Main thread only.
QNetworkAccessManager& plainSession();
inline constexpr int plainTimeoutMs = 15000;

}  // namespace OfflineAssets
