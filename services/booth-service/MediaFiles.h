#pragma once

#include <QByteArray>
#include <QString>

struct ServiceContext;

// Files the service hosts at "<origin>/media/<id>". The id is made here (a
// random UUID and the extension); the file's name on disk is another UUID,
// so nothing a caller sends ever becomes part of a path.
namespace MediaFiles {

// Saves the bytes and gives the new media id. `extension` is a lower-case
// file extension without the dot ("png").
QString add(ServiceContext& context, const QByteArray& bytes, const QString& extension,
            const QString& contentType, const QString& accountId = {});

}  // namespace MediaFiles
