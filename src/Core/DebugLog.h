#pragma once

#include <QString>

// An append-only file of diagnostic lines that any code may write.
//
// Each call appends "<UTC time>: <message>\n", e.g.
// "2024-05-01 12:00:00 +0000: DEBUG: register-print failed: ...".
// The caller only formats the line; the file work runs on one background
// writer, in call order. A file grown past 2 MiB is emptied before the next
// line. Failures lose the line and nothing else.
//
// The file lives in the user's own state folder (XDG state home, Vorquillane/),
// created owner-only, and is never opened through a symbolic link.
// Never log a token, password or code.
namespace DebugLog {

inline constexpr qint64 maximumSize = 2 * 1024 * 1024;

void log(const QString& message);

// The log file's path, fixed on first use.
QString filePath();

// Waits until every line submitted so far has been handled (tests, shutdown).
void flush();

}  // namespace DebugLog
