// The demo account's guest-screen events, seeded with the other demo events
// (Demo.cpp):
// - "Demo: hands-free": the hands-free ready gate (a wave or a tap starts
//   the countdown), no digital host, and the review screen ("Looks good?")
//   after the shots, which the shared event document skips;
// - "Demo: digital host": hands-free too, with the digital host's clips for
//   the start screen and all three moments of a session.
// Both carry the AI styles of the event document plus two that fail the way
// a troubled AI service does ("standInFailure", see AiGenerationRoutes.cpp)
// and one that answers after four seconds ("standInDelayMs").
// The host's clips are hosted once per data folder and their addresses
// follow the service's origin on every start.

#include "GuestDemo.h"

#include "EventDocument.h"
#include "MediaFiles.h"
#include "Router.h"
#include "Store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace {

const QString hostClipsSettingKey = QStringLiteral("demo-host-clips");

QByteArray guestDemoResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing resource " + path.toStdString());
    return file.readAll();
}

QJsonObject hostClip(const QString& id, const std::optional<QString>& video, const std::optional<QString>& audio) {
    QJsonObject clip{{QStringLiteral("id"), id}};
    if (video) clip.insert(QStringLiteral("videoUrl"), *video);
    if (audio) clip.insert(QStringLiteral("audioUrl"), *audio);
    return clip;
}

QJsonArray guestDemoAiPrompts(const QJsonObject& base) {
    QJsonArray prompts = base.value(QStringLiteral("aiPrompts")).toArray();
    const auto failing = [](const QString& id, const QString& name, const QString& failure) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("promptText"), QStringLiteral("A style whose service is having a bad day")},
                           {QStringLiteral("modelKey"), QStringLiteral("image-gen-v2")},
                           {QStringLiteral("imageSize"), QStringLiteral("1024x1536")},
                           {QStringLiteral("aspectRatio"), QStringLiteral("2:3")},
                           {QStringLiteral("guestWaitMode"), QStringLiteral("wait")},
                           {QStringLiteral("standInFailure"), failure}};
    };
    prompts.append(failing(QStringLiteral("ai_demo_busy"), QStringLiteral("Busy Studio"), QStringLiteral("busy")));
    prompts.append(failing(QStringLiteral("ai_demo_offline"), QStringLiteral("Offline Studio"), QStringLiteral("unavailable")));
    // A style that takes its time, long enough to cancel or reroll while it works.
    prompts.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("ai_demo_slow")},
                               {QStringLiteral("name"), QStringLiteral("Slow Studio")},
                               {QStringLiteral("promptText"), QStringLiteral("A careful oil painting that takes its time")},
                               {QStringLiteral("modelKey"), QStringLiteral("image-gen-v2")},
                               {QStringLiteral("imageSize"), QStringLiteral("1024x1536")},
                               {QStringLiteral("aspectRatio"), QStringLiteral("2:3")},
                               {QStringLiteral("guestWaitMode"), QStringLiteral("wait")},
                               {QStringLiteral("maxRerolls"), 2},
                               {QStringLiteral("standInDelayMs"), 4000}});
    return prompts;
}

// The host's clip files by name ("host-start.mp4", …) and their media ids,
// hosted on first use and again when a file has gone.
struct HostClipFiles {
    QHash<QString, QString> ids;        // name → media id now
    QHash<QString, QString> replaced;   // a gone media id → the name it held
};

HostClipFiles hostClipFiles(ServiceContext& context, const QString& accountId) {
    static const QList<std::pair<const char*, const char*>> clips = {
        {"host-start.mp4", "video/mp4"},      {"host-before.mp4", "video/mp4"}, {"host-before.m4a", "audio/mp4"},
        {"host-processing.mp4", "video/mp4"}, {"host-after.mp4", "video/mp4"},
    };
    QJsonObject stored =
        QJsonDocument::fromJson(context.store.setting(hostClipsSettingKey).value_or(QString()).toUtf8()).object();
    HostClipFiles files;
    bool added = false;
    for (const auto& [name, type] : clips) {
        const QString file = QString::fromLatin1(name);
        QString id = stored.value(file).toString();
        if (id.isEmpty() || !context.store.mediaFile(id)) {
            if (!id.isEmpty()) files.replaced.insert(id, file);
            id = MediaFiles::add(context, guestDemoResource(QStringLiteral(":/host-clips/") + file),
                                 file.section(QLatin1Char('.'), -1), QString::fromLatin1(type), accountId);
            stored.insert(file, id);
            added = true;
        }
        files.ids.insert(file, id);
    }
    if (added)
        context.store.setSetting(hostClipsSettingKey, QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
    return files;
}

}  // namespace

namespace GuestDemo {

bool isGuestEvent(const QString& id) { return id == QLatin1String("demo-hands-free") || id == QLatin1String("demo-host"); }

void dress(ServiceContext& context, const QString& accountId, QJsonObject& document) {
    const QString id = document.value(QStringLiteral("id")).toString();
    if (!isGuestEvent(id)) return;
    const QJsonObject base = QJsonDocument::fromJson(guestDemoResource(QStringLiteral(":/demo/event-document.json"))).object();
    document.insert(QStringLiteral("handsFreeModeEnabled"), true);
    document.insert(QStringLiteral("aiPrompts"), guestDemoAiPrompts(base));
    if (id != QLatin1String("demo-host")) {
        document.insert(QStringLiteral("virtualAttendantEnabled"), false);
        document.insert(QStringLiteral("disableLooksGoodScreen"), false);
        return;
    }
    const HostClipFiles files = hostClipFiles(context, accountId);
    const auto url = [&](const char* name) { return context.mediaUrl(files.ids.value(QString::fromLatin1(name))); };
    document.insert(QStringLiteral("virtualAttendantEnabled"), true);
    document.insert(QStringLiteral("vaStartScreenUrl"), url("host-start.mp4"));
    document.insert(QStringLiteral("vaBeforeCountdownClips"),
                    QJsonArray{hostClip(QStringLiteral("va_demo_before"), url("host-before.mp4"), url("host-before.m4a")),
                               hostClip(QStringLiteral("va_demo_before_quiet"), url("host-before.mp4"), std::nullopt)});
    document.insert(QStringLiteral("vaBeforeCountdownRandomize"), true);
    document.insert(QStringLiteral("vaProcessingClips"),
                    QJsonArray{hostClip(QStringLiteral("va_demo_processing"), url("host-processing.mp4"), std::nullopt)});
    document.insert(QStringLiteral("vaProcessingRandomize"), false);
    document.insert(QStringLiteral("vaAfterCaptureClips"),
                    QJsonArray{hostClip(QStringLiteral("va_demo_after"), url("host-after.mp4"), std::nullopt),
                               hostClip(QStringLiteral("va_demo_after_voice"), std::nullopt, url("host-before.m4a"))});
    document.insert(QStringLiteral("vaAfterCaptureRandomize"), true);
}

QJsonObject withHostClipsOnOrigin(ServiceContext& context, const QString& accountId, const QJsonObject& document) {
    if (document.value(QStringLiteral("id")).toString() != QLatin1String("demo-host")) return document;
    const HostClipFiles files = hostClipFiles(context, accountId);
    QHash<QString, QString> current;  // any id the clips were hosted under → its address now
    for (auto it = files.ids.begin(); it != files.ids.end(); ++it) current.insert(it.value(), context.mediaUrl(it.value()));
    for (auto it = files.replaced.begin(); it != files.replaced.end(); ++it)
        current.insert(it.key(), context.mediaUrl(files.ids.value(it.value())));
    return EventDocument::withStringsMapped(document, [&](const QString& text) {
        const QUrl address(text);
        if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
            return text;
        const QString path = address.path();
        if (!path.startsWith(QLatin1String("/media/"))) return text;
        return current.value(path.mid(7), text);
    }).toObject();
}

}  // namespace GuestDemo
