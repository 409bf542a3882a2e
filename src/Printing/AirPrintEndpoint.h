#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where a Bonjour-resolved printer answers: a numeric host ("192.168.1.20",
// or IPv6 as getnameinfo writes it, "fe80::1%eth0", without brackets), its
// port and its resource path without the leading slash ("ipp/print").
struct AirPrintEndpoint {
    QString host;
    int port = 0;
    QString remotePath;

    bool operator==(const AirPrintEndpoint&) const = default;

    // "http://<host>:<port>/<remotePath>": an IPv6 host goes in brackets with
    // its zone kept; the remote path is taken as URL path text. None when that
    // makes no URL.
    std::optional<QUrl> printerURL() const;
};
