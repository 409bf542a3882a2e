#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The printer queues of the CUPS server, read with libcups. The server is the
// user default "cupsServer" ("localhost:631" when unset): "host:port",
// "[v6 address]:port" or a bare host (port 631). It also makes the http URL
// of each queue that IPP requests and PPD fetches go to.
//
// Calls block while they ask the server (a loopback exchange; two seconds at
// most to connect). Any thread.
namespace SystemPrinters {

inline constexpr const char* cupsServerKey = "cupsServer";

QString cupsServer();

// The installed queue names in CUPS's order (the server's CUPS-Get-Printers
// list: printers it only sees on the network are not queues); empty when the
// server cannot be reached.
QStringList printerNames();
// Whether a queue of exactly that name is installed.
bool hasPrinter(const QString& name);

// "http://<cupsServer>/printers/<name>", the name percent-encoded as exactly
// one path segment. None when the server text makes no URL.
std::optional<QUrl> queueURL(const QString& name);

// Job options as CUPS takes them ("media" = "Custom.288x432", ...), in order.
using JobOptions = QList<QPair<QString, QString>>;

// Sends one JPEG to a queue as a job of that title (Create-Job, then the
// document): true once the server has accepted the whole document. Blocks
// while it talks to the server (a loopback exchange, `timeoutMs` at most for
// each step); call it off the GUI thread.
bool printJpeg(const QString& queue, const QByteArray& jpeg, const QString& title, const JobOptions& options,
               int timeoutMs = 30000);

}  // namespace SystemPrinters
