/*
 * Encodes a picture once as PNG, then offers the bytes to a series of file names until one gives a
 * definite answer. writePictureCopy has three outcomes: nothing means the name is taken and the
 * next is tried, while true or false ends the search. Each way out of save goes through `finish`,
 * which reports to the completion if there is one.
 */
#include "PhotoLibrarySaver.h"

#include "Core/AppPaths.h"
#include "Media/PhotoExporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Writes `bytes` at `path` unless a different file already holds that name;
// gives whether the name now holds the bytes, or nothing when it is taken.
std::optional<bool> writePictureCopy(const QString& path, const QByteArray& bytes) {
    const QFileInfo existing(path);
    if (existing.exists()) {
        if (!existing.isFile()) return std::nullopt;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        // The size is compared first, so a file of another length is not read. Equal bytes fall
        // through and are written again.
        if (file.size() != bytes.size() || file.readAll() != bytes) return std::nullopt;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

QString PhotoLibrarySaver::folder() { return AppPaths::pictures() + QStringLiteral("/Vorquillane"); }

void PhotoLibrarySaver::save(const QImage& image, const std::function<void(bool)>& completion,
                             qint64 secondsSince1970) {
    const auto finish = [&](bool saved) {
        if (completion) completion(saved);
    };
    const QString directory = folder();
    if (!QFileInfo(directory).isDir() && !QDir().mkpath(directory)) return finish(false);
    // Checked again after mkpath, so that a folder really stands there before anything is encoded.
    if (!QFileInfo(directory).isDir()) return finish(false);
    const std::optional<QByteArray> png = PhotoExporter::pngData(image);
    if (!png) return finish(false);

    const QString stem = directory + QStringLiteral("/Vorquillane-") + QString::number(secondsSince1970);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString path = attempt == 1 ? stem + QStringLiteral(".png")
                                          : stem + QStringLiteral("-%1.png").arg(attempt);
        // A failed write ends the loop, as another name in the same folder is tried only when this
        // one is taken.
        if (const std::optional<bool> written = writePictureCopy(path, *png)) return finish(*written);
    }
    finish(false);
}
