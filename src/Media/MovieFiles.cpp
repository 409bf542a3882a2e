#include "Media/MovieFiles.h"

#include "Core/AppPaths.h"
#include "Core/UuidText.h"

#include <QCoreApplication>
#include <QDir>

namespace MovieFiles {

QString temporaryPath(const QString& prefix, const QString& suffix) {
    return QDir(AppPaths::temporary()).filePath(prefix + uuidText(QUuid::createUuid()) + suffix);
}

void completeOnGuiThread(std::function<void(std::optional<QUrl>)> completion, std::optional<QUrl> result) {
    if (!completion) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [completion = std::move(completion), result] { completion(result); },
        Qt::QueuedConnection);
}

}  // namespace MovieFiles
