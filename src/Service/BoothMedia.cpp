#include "BoothMedia.h"

#include "App/AppPaths.h"
#include "App/UuidText.h"

QString BoothMedia::pendingUploadsDirectory() {
    const QString path = AppPaths::applicationSupport() + QStringLiteral("/PendingUploads");
    AppPaths::ensureDirectory(path);
    return path;
}

QString BoothMedia::pendingFilePath() const {
    return pendingUploadsDirectory() + QLatin1Char('/') + uuidText(id) + QLatin1Char('.') +
           fileExtension;
}
