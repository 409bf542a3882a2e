#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

// Downloads a movie, sound or picture for the movie encoders into a file, on
// the GUI thread's network: the process's offline-aware access manager with
// the shared URL cache. Only http and https are fetched, redirects never
// leave them nor go from https to http, and a body longer than `limitBytes`
// is cut off as a failure. Like a plain URL session, an answer of any HTTP
// status counts: its body is kept. Call and await on the GUI thread.
namespace MovieDownload {

// An empty text when `destination` holds the whole body, otherwise what went
// wrong (the file is then removed).
QCoro::Task<QString> toFile(QUrl url, QString destination, qint64 limitBytes);

}  // namespace MovieDownload
