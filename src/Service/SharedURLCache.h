#pragma once

#include <QString>

class QNetworkAccessManager;

// The process's URL cache for loads of remote media and pages: a disk cache in
// the XDG cache home of 500 MiB per session that uses it. Qt keeps no separate
// in-memory URL cache; the operating system's page cache plays that part.
namespace SharedURLCache {

inline constexpr qint64 memoryCapacity = 104'857'600;   // 100 MiB
inline constexpr qint64 diskCapacity = 524'288'000;     // 500 MiB

// Called once at start-up; later calls do nothing.
void install();
bool isInstalled();

// Gives `manager` a disk cache in its own folder `name` under the cache home.
void attach(QNetworkAccessManager& manager, const QString& name);

QString directory();

}  // namespace SharedURLCache
