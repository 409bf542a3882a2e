#pragma once

// Helpers shared by the route families of events, content and uploads.

#include "ContentStore.h"
#include "Router.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class Store;

namespace ServiceHelpers {

// The account's event document, or a 404 refusal.
QJsonObject findEvent(const Store& store, const QString& accountId, const QString& eventId);

// A new event document, every member the app needs set to a plain default.
QJsonObject newEventDocument();

// "iPad", "DSLR", "Mirror", "360" or "Virtual", else a 400 refusal.
QString boothType(const QJsonObject& body);

// A required integer member within [minimum, maximum], else a 400 refusal.
qint64 requiredInteger(const QJsonObject& body, const QString& key, qint64 minimum, qint64 maximum);
// A required Boolean member, else a 400 refusal.
bool requiredBoolean(const QJsonObject& body, const QString& key);

// An uploaded file's kind, told from its first bytes (never from a name the
// client sent). No value for anything else.
struct FileKind {
    QString extension;
    QByteArray contentType;
};
std::optional<FileKind> imageKind(const QByteArray& bytes);
// A HEIF still ("heic", "heix", "mif1" or "msf1" brand): image/heic.
std::optional<FileKind> heifKind(const QByteArray& bytes);
std::optional<FileKind> videoKind(const QByteArray& bytes);
std::optional<FileKind> fontKind(const QByteArray& bytes);
// MP3, M4A, AAC (ADTS), WAV, AIFF or FLAC, by its first bytes.
std::optional<FileKind> audioKind(const QByteArray& bytes);

// A file name a client sent, made plain for keeping beside a stored file:
// control characters dropped, folder separators turned into "_", spaces
// and leading dots trimmed, at most 200 characters. Empty when nothing is left.
QString plainedFileName(const QString& name);

// A file name a client sent, checked to be a plain name: no folder
// separators, no leading dot, no control characters, at most 200 characters.
// A 400 refusal otherwise. The name is only ever shown, never used as a path.
QString plainFileName(const QString& name);

// Refuses an empty body with a 400.
void requireBody(const QByteArray& bytes);

// The sharing station behind a request's "Authorization: Bearer <code>", or a
// 401 refusal.
ContentStore::StationCode stationSession(const Request& request, const ContentStore& content);

}  // namespace ServiceHelpers
