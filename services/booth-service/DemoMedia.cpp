/*
 * Hosts the demo files built into the service as the demo account's media and rewrites foreign web
 * addresses so that they point at them. addresses() goes through the table of files, adds to the
 * store those the data folder does not hold yet, and returns a map from lookup key to hosted
 * address. pointedAtDemoFiles() takes such a map and applies it to the strings of a JSON value, so
 * addresses() has to run first. The media ids are kept between runs in one setting, keyed by
 * resource name.
 */
#include "DemoMedia.h"

#include "EventDocument.h"
#include "MediaFiles.h"
#include "Router.h"
#include "Store.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstdio>
#include <stdexcept>

namespace DemoMedia {

namespace {

// Which media ids the data folder holds for the built-in files.
const QString demoMediaSettingKey = QStringLiteral("demo-media");

// One built-in file and the keys it answers to.
struct DemoFile {
    const char* resource;     // under :/demo-media/
    const char* extension;    // of the hosted media id
    const char* contentType;
    // Keys of the map addresses() returns. Mostly lower-case extensions, but a key such as
    // "attract-glow-portrait" names one certain file. A key must stand in one entry only, since a
    // later entry would replace the earlier one.
    QStringList servesExtensions;
};

const QList<DemoFile>& demoFiles() {
    static const QList<DemoFile> files = {
        {"photo.jpg", "jpg", "image/jpeg", {"jpg", "jpeg"}},
        {"frame.png", "png", "image/png", {"png"}},
        {"clip.mp4", "mp4", "video/mp4", {"mp4", "mov", "m4v"}},
        {"clip.gif", "gif", "image/gif", {"gif"}},
        {"tone.m4a", "m4a", "audio/mp4", {"m4a", "aac"}},
        {"demo-look.cube", "cube", "text/plain; charset=utf-8", {"cube"}},
        {"demo-page.html", "html", "text/html; charset=utf-8", {"html", "htm"}},
        {"overlay.mov", "mov", "video/quicktime", {overlayMovieKey}},
        {"attract-glow-portrait.mp4", "mp4", "video/mp4", {"attract-glow-portrait"}},
        {"attract-glow-landscape.mp4", "mp4", "video/mp4", {"attract-glow-landscape"}},
        {"attract-confetti-portrait.mp4", "mp4", "video/mp4", {"attract-confetti-portrait"}},
        {"attract-confetti-landscape.mp4", "mp4", "video/mp4", {"attract-confetti-landscape"}},
    };
    return files;
}

// Throws when the resource cannot be opened, so a missing file stops the start instead of being
// hosted as empty bytes.
QByteArray builtIn(const char* name) {
    QFile file(QStringLiteral(":/demo-media/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("missing demo media ") + name);
    return file.readAll();
}

bool isWebAddress(const QString& text) {
    return text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

}  // namespace

QHash<QString, QString> addresses(ServiceContext& context, const QString& accountId) {
    // With no setting, or one that does not parse, the object is empty and every file below is
    // added anew.
    QJsonObject ids = QJsonDocument::fromJson(context.store.setting(demoMediaSettingKey).value_or(QString()).toUtf8())
                          .object();
    bool added = false;
    QHash<QString, QString> byExtension;
    for (const DemoFile& file : demoFiles()) {
        const QString resource = QString::fromLatin1(file.resource);
        QString id = ids.value(resource).toString();
        // A remembered id is not enough: when its media record has gone, the file is hosted again
        // and the new id takes the old one's place.
        if (id.isEmpty() || !context.store.mediaFile(id)) {
            id = MediaFiles::add(context, builtIn(file.resource), QString::fromLatin1(file.extension),
                                 QString::fromLatin1(file.contentType), accountId);
            ids.insert(resource, id);
            added = true;
        }
        // One hosted file can serve several keys: "jpg" and "jpeg" both get the photo's address.
        for (const QString& extension : file.servesExtensions) byExtension.insert(extension, context.mediaUrl(id));
    }
    if (added)
        context.store.setSetting(demoMediaSettingKey,
                                 QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact)));
    return byExtension;
}

QJsonValue pointedAtDemoFiles(const QJsonValue& value, const QString& origin,
                              const QHash<QString, QString>& addresses) {
    return EventDocument::withStringsMapped(value, [&](const QString& text) {
        // The slash after the origin matters: without it, an origin on port 80 would also match an
        // address on port 8080 of the same host.
        if (!isWebAddress(text) || text.startsWith(origin + QLatin1Char('/'))) return text;
        // Taking the URL's path first drops any query, so "/a/Photo.JPG?w=200" gives "jpg". An
        // address without an extension gives an empty key and is reported below.
        const QString extension = QFileInfo(QUrl(text).path()).suffix().toLower();
        const auto found = addresses.constFind(extension);
        if (found != addresses.constEnd()) return *found;
        std::fprintf(stderr, "booth-service: no demo file for %s\n", qPrintable(text));
        return text;
    });
}

}  // namespace DemoMedia
