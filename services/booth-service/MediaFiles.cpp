/*
 * Writes bytes to the media folder under a random name, registers them in the store under a
 * separate media id, and turns an address of this service back into the path on disk. The store's
 * record is the only link between id and file name, so both directions go through it.
 */
#include "MediaFiles.h"

#include "Router.h"
#include "Store.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

#include <stdexcept>

namespace MediaFiles {

QString add(ServiceContext& context, const QByteArray& bytes, const QString& extension,
            const QString& contentType, const QString& accountId, const QString& name) {
    const QString folder = context.mediaDirectory();
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make the media folder");
    const QString fileName = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSaveFile file(QDir(folder).filePath(fileName));
    // QSaveFile puts the file in place only on commit, so a failed write leaves no partial file
    // under the final name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot write a media file");
    const QString id = name.isEmpty()
                           ? QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') + extension
                           : QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('-') + name;
    // Registered after the commit, so a failed write leaves no record behind.
    context.store.addMediaFile(Store::MediaFile{id, fileName, contentType}, accountId);
    return id;
}

std::optional<QString> hostedPath(const ServiceContext& context, const QString& address) {
    const QString prefix = context.origin + QStringLiteral("/media/");
    if (context.origin.isEmpty() || !address.startsWith(prefix)) return std::nullopt;
    // The id is decoded before the lookup, since a name within it may be percent-encoded in the
    // address.
    const QString id = QUrl::fromPercentEncoding(address.mid(prefix.size()).toUtf8());
    if (id.isEmpty()) return std::nullopt;
    const std::optional<Store::MediaFile> file = context.store.mediaFile(id);
    if (!file) return std::nullopt;
    return QDir(context.mediaDirectory()).filePath(file->fileName);
}

}  // namespace MediaFiles
