/*
 * Gathers the checks and lookups that route handlers share: loading or starting event documents,
 * reading strict body members, telling file kinds from leading bytes, tidying file names and
 * finding a sharing station. Refusals are thrown as HttpError, so a handler can call these in
 * sequence and use the results directly. The file kind functions don't throw but return no value,
 * which leaves the choice of refusal to the caller. Where stills and movies are both accepted,
 * heifKind has to be asked before videoKind, because the latter takes nearly every "ftyp" file for
 * MP4.
 */
#include "ServiceHelpers.h"

#include "EventDocument.h"
#include "Store.h"

#include <QFile>

#include <algorithm>
#include <QJsonDocument>

namespace ServiceHelpers {

QJsonObject findEvent(const Store& store, const QString& accountId, const QString& eventId) {
    const std::optional<QJsonObject> document = store.event(accountId, eventId);
    // An event of another account gets the same answer as one that does not exist, as the lookup
    // takes both ids.
    if (!document) throw HttpError(404, QStringLiteral("Event not found."), QStringLiteral("not_found"));
    return *document;
}

QJsonObject newEventDocument() {
    QFile file(QStringLiteral(":/demo/event-document.json"));
    // Not an HttpError, because the client did nothing wrong: inside a handler this is logged by
    // Router::dispatch and answered with a 500.
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing the event document template");
    QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    // What belongs to one particular event goes.
    for (const char* key : {"eventDate", "coverImageUrl", "notes", "externalId", "gallerySlug", "assignedWindow",
                            "endedAt", "clientName", "clientEmail", "supportPhone", "galleryExpiresAt",
                            "galleryDeletedAt"})
        document.remove(QString::fromLatin1(key));
    // These replace whatever the template holds, so a new event starts with no media and with its
    // booth type counted as settled.
    document.insert(QStringLiteral("mediaCount"), 0);
    document.insert(QStringLiteral("needsBoothType"), false);
    document.insert(QStringLiteral("updatedAt"), EventDocument::nextUpdatedAt({}));
    return document;
}

QString boothType(const QJsonObject& body) {
    const QString type = Body::requiredString(body, QStringLiteral("boothType"));
    static const QStringList known = {QStringLiteral("iPad"), QStringLiteral("DSLR"), QStringLiteral("Mirror"),
                                      QStringLiteral("360"), QStringLiteral("Virtual")};
    // The comparison is exact, including case: "iPad" passes and "ipad" does not.
    if (!known.contains(type))
        throw HttpError(400, QStringLiteral("Unknown booth type."), QStringLiteral("invalid_booth_type"));
    return type;
}

qint64 requiredInteger(const QJsonObject& body, const QString& key, qint64 minimum, qint64 maximum) {
    const QJsonValue value = body.value(key);
    // Gives 0 for a missing or non-numeric member, which is why the type is tested as well;
    // without that test such a member would pass wherever 0 is in range.
    const double number = value.toDouble();
    // A fraction is found by converting to an integer and back: 2.5 becomes 2.0 and is refused,
    // while 2.0 passes as 2. Both limits are themselves allowed.
    if (!value.isDouble() || number != double(qint64(number)) || number < double(minimum) || number > double(maximum))
        throw HttpError(400, QStringLiteral("\"%1\" must be a whole number from %2 to %3.").arg(key).arg(minimum).arg(maximum),
                        QStringLiteral("invalid_request"));
    return qint64(number);
}

bool requiredBoolean(const QJsonObject& body, const QString& key) {
    const QJsonValue value = body.value(key);
    // No conversion is made, so 0, "false", null and a missing member are all refused.
    if (!value.isBool())
        throw HttpError(400, QStringLiteral("\"%1\" must be true or false.").arg(key), QStringLiteral("invalid_request"));
    return value.toBool();
}

std::optional<FileKind> imageKind(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return FileKind{QStringLiteral("png"), "image/png"};
    if (bytes.startsWith("\xff\xd8\xff")) return FileKind{QStringLiteral("jpg"), "image/jpeg"};
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return FileKind{QStringLiteral("gif"), "image/gif"};
    // RIFF is a shared container: bytes 4 to 7 hold a size, and the form type at byte 8 tells WebP
    // from the WAVE files that audioKind accepts.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return FileKind{QStringLiteral("webp"), "image/webp"};
    return std::nullopt;
}

std::optional<FileKind> heifKind(const QByteArray& bytes) {
    // HEIF stills share the ISO box layout of movies; their major brand
    // tells them apart.
    if (bytes.mid(4, 4) != "ftyp") return std::nullopt;
    // The box starts with a four-byte size, then "ftyp", then the major brand at byte 8.
    // Compatible brands further on are not looked at. A file too short for this gives a shorter
    // slice, which matches nothing.
    const QByteArray brand = bytes.mid(8, 4);
    if (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1")
        return FileKind{QStringLiteral("heic"), "image/heic"};
    return std::nullopt;
}

std::optional<FileKind> videoKind(const QByteArray& bytes) {
    const QByteArray box = bytes.mid(4, 4);
    if (box == "ftyp") {
        // Only two characters are compared, as the QuickTime brand is padded with spaces to four.
        // Any other brand falls through to MP4, including those of HEIF stills and M4A audio.
        if (bytes.mid(8, 2) == "qt") return FileKind{QStringLiteral("mov"), "video/quicktime"};
        return FileKind{QStringLiteral("mp4"), "video/mp4"};
    }
    if (bytes.startsWith("\x1a\x45\xdf\xa3")) return FileKind{QStringLiteral("webm"), "video/webm"};
    return std::nullopt;
}

std::optional<FileKind> fontKind(const QByteArray& bytes) {
    // The length is given explicitly because the signature holds zero bytes. As a plain C string
    // it would end at the first one and become an empty prefix, which every file starts with.
    if (bytes.startsWith(QByteArray("\x00\x01\x00\x00", 4)) || bytes.startsWith("true"))
        return FileKind{QStringLiteral("ttf"), "font/ttf"};
    if (bytes.startsWith("OTTO")) return FileKind{QStringLiteral("otf"), "font/otf"};
    if (bytes.startsWith("wOFF")) return FileKind{QStringLiteral("woff"), "font/woff"};
    if (bytes.startsWith("wOF2")) return FileKind{QStringLiteral("woff2"), "font/woff2"};
    return std::nullopt;
}

std::optional<FileKind> audioKind(const QByteArray& bytes) {
    // The bytes read by index further down need this guard, since at() must stay in range; mid()
    // and startsWith() cope with short input by themselves.
    if (bytes.size() < 4) return std::nullopt;
    const auto byte = [&bytes](qsizetype i) { return quint8(bytes.at(i)); };
    if (bytes.mid(4, 4) == "ftyp") {
        const QByteArray brand = bytes.mid(8, 4);
        if (brand == "M4A " || brand == "M4B ") return FileKind{QStringLiteral("m4a"), "audio/mp4"};
        // Stops here so that a movie in the same container is not taken for audio.
        return std::nullopt;
    }
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE") return FileKind{QStringLiteral("wav"), "audio/wav"};
    if (bytes.startsWith("FORM") && (bytes.mid(8, 4) == "AIFF" || bytes.mid(8, 4) == "AIFC"))
        return FileKind{QStringLiteral("aiff"), "audio/aiff"};
    if (bytes.startsWith("fLaC")) return FileKind{QStringLiteral("flac"), "audio/flac"};
    if (bytes.startsWith("ID3")) return FileKind{QStringLiteral("mp3"), "audio/mpeg"};
    // Frame sync: eleven set bits; ADTS has layer 00, MPEG audio does not.
    if (byte(0) == 0xFF && (byte(1) & 0xF6) == 0xF0) return FileKind{QStringLiteral("aac"), "audio/aac"};
    // Reached only when the layer bits are not 00. A second byte of 0xF1 masks with 0xF6 to 0xF0
    // and was taken as AAC above; 0xFB masks to 0xF2, passes the sync test here and has layer bits
    // 0x02, so it is MP3.
    if (byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0 && (byte(1) & 0x06) != 0)
        return FileKind{QStringLiteral("mp3"), "audio/mpeg"};
    return std::nullopt;
}

QString plainedFileName(const QString& name) {
    QString plain;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
        // Separators are replaced rather than cut at, so the folder part stays in the name:
        // "a/b.png" becomes "a_b.png".
        plain.append(c == QLatin1Char('/') || c == QLatin1Char('\\') ? QLatin1Char('_') : c);
    }
    plain = plain.trimmed();
    while (plain.startsWith(QLatin1Char('.'))) plain.remove(0, 1);
    // The second trim removes spaces that end up at the edges once the dots are gone or the name
    // is cut at 200.
    return plain.left(200).trimmed();
}

QString plainFileName(const QString& name) {
    // The checks run on the trimmed name, so a line break at the end is dropped, while one in the
    // middle is refused as a control character. Unlike plainedFileName, nothing else is repaired.
    const QString trimmed = name.trimmed();
    const bool control = std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    if (trimmed.isEmpty() || trimmed.size() > 200 || trimmed.startsWith(QLatin1Char('.')) || control ||
        trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')))
        throw HttpError(400, QStringLiteral("The file name must be a plain name without folders."),
                        QStringLiteral("invalid_file_name"));
    return trimmed;
}

void requireBody(const QByteArray& bytes) {
    if (bytes.isEmpty()) throw HttpError(400, QStringLiteral("The file is empty."), QStringLiteral("empty_file"));
}

ContentStore::StationCode stationSession(const Request& request, const ContentStore& content) {
    const QByteArray header = request.header("Authorization");
    // Seven is the length of "Bearer " with its space. Any other header leaves the code empty, and
    // an empty code is not looked up.
    const QString code = header.startsWith("Bearer ") ? QString::fromUtf8(header.mid(7)).trimmed() : QString();
    const std::optional<ContentStore::StationCode> station = code.isEmpty() ? std::nullopt : content.stationCode(code);
    // A missing header and an unknown code get the same answer. This check is separate from
    // Router::authenticate and does not set Request::session().
    if (!station) throw HttpError(401, QStringLiteral("Unauthorized"), QStringLiteral("unauthorized"));
    return *station;
}

}  // namespace ServiceHelpers
