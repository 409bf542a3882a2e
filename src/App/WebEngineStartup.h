#pragma once

#include <QByteArray>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

// The one setup of the embedded web engine, for the application and the
// tests that show web pages: before the application object exists.
// Chromium refuses to start as root inside its sandbox, so only then is the
// sandbox left off. Certificates stay verified (WebCertificatePolicy).
// Header only: the core library does not link the web engine's Quick part.
inline void setUpWebEngine() {
    if (::geteuid() == 0) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--no-sandbox")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
    }
    QtWebEngineQuick::initialize();
}
