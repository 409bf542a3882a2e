#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct ServiceContext;

// Files the service hosts at "<origin>/media/<id>". The id is made here (a
// random UUID and the extension); the file's name on disk is another UUID,
// so nothing a caller sends ever becomes part of a path.
namespace MediaFiles {

// Saves the bytes and gives the new media id. `extension` is a lower-case
// file extension without the dot ("png"). With a `name` (a plain file name)
// the id is 32 hex digits, "-" and that name instead of a UUID and the
// extension, so clients can read the name back from the address.
QString add(ServiceContext& context, const QByteArray& bytes, const QString& extension,
            const QString& contentType, const QString& accountId = {}, const QString& name = {});

// The file on disk behind an address of this service's "<origin>/media/<id>",
// or none for any other address and for an id the service does not hold.
std::optional<QString> hostedPath(const ServiceContext& context, const QString& address);

}  // namespace MediaFiles
