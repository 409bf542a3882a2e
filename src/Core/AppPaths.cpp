#include "AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString xdgFolder(const char* variable, const QString& fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return AppPaths::home() + QLatin1Char('/') + fallbackBelowHome;
}

}  // namespace

namespace AppPaths {

QString home() { return QDir::homePath(); }

QString configHome() { return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")); }

QString applicationSupport() { return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }

QString vorquillaneSupport() { return applicationSupport() + QStringLiteral("/Vorquillane"); }

QString stateHome() { return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state")); }

QString pictures() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return location.isEmpty() ? home() + QStringLiteral("/Pictures") : location;
}

QString temporary() { return QDir::tempPath(); }

bool ensureDirectory(const QString& path) { return QDir().mkpath(path); }

}  // namespace AppPaths
