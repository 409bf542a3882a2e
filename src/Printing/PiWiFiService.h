#pragma once

#include <QObject>
#include <QUrl>

// The client of the print bridge's small HTTP API. The bridge opens a Wi-Fi
// hotspot of its own; while this computer is joined to it, the bridge
// answers at a fixed gateway address on port 8088.
//
// baseURL() is that address: the user default "printBridgeURL" when set
// (tests and unusual bridges), else "http://10.42.0.1:8088". It is taken as
// stored; callers use it only when its scheme is http or https.
class PiWiFiService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static QUrl baseURL();
    // The base URL with the path component `path` ("api/status") appended.
    static QUrl endpoint(const QUrl& base, const QString& path);
    // Whether `url` may be requested: http or https with a host.
    static bool isUsable(const QUrl& url);
};
