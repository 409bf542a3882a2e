#include "ModesViewFixtures.h"

#include "Fixtures.h"
#include "LibraryPickerFixtures.h"
#include "TestClips.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Model/ModesSettingsUpdate.h"
#include "Model/RemoteEvent.h"
#include "Service/EventStore.h"
#include "Settings/EventModesSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>

#include <optional>

namespace ModesViewFixtures {

namespace {

// Where the demo event document keeps its media.
constexpr QLatin1String documentMedia("https://media.vorquillane.example/");

// A see-through frame with a band at its foot, as PNG: what the document's
// overlay pictures stand for.
QByteArray overlayFramePng() {
    QImage frame(800, 800, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xD4, 0xAF, 0x37), 40));
    painter.drawRoundedRect(QRectF(frame.rect()).adjusted(20, 20, -20, -20), 40, 40);
    painter.fillRect(QRect(40, 640, 720, 100), QColor(0xD4, 0xAF, 0x37, 170));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    frame.save(&buffer, "PNG");
    return bytes;
}

// Serves the document's media from the fixture's clip server, each under its
// own path: a PNG as a see-through frame, a JPEG as the astronaut's photo,
// a MOV as a see-through looping movie. Nothing else is served (the clips,
// sounds, colour tables and pages these pages never read): a page that
// began to read one would warn of a local 404 at once, not whenever the
// lookup of a host that does not exist happened to answer.
class DocumentMedia {
public:
    explicit DocumentMedia(ViewFixture& f) : m_f(f) {
        if (!m_f.clips) m_f.clips = std::make_unique<ClipServer>();
    }

    // The document with every media address moved onto the clip server;
    // nothing when a stand-in could not be made.
    std::optional<QJsonObject> served(const QJsonObject& document) {
        const QJsonValue moved = relocate(document);
        if (!m_ok) return std::nullopt;
        return moved.toObject();
    }

private:
    QJsonValue relocate(const QJsonValue& value) {
        if (value.isObject()) {
            QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) it.value() = relocate(it.value());
            return object;
        }
        if (value.isArray()) {
            QJsonArray array = value.toArray();
            for (auto it = array.begin(); it != array.end(); ++it) *it = relocate(*it);
            return array;
        }
        if (!value.isString() || !value.toString().startsWith(documentMedia)) return value;
        const QString path = value.toString().mid(documentMedia.size());
        serve(path);
        return m_f.clips->url(path);
    }

    void serve(const QString& path) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("png")) {
            if (m_frame.isEmpty()) m_frame = overlayFramePng();
            m_f.clips->add(path, m_frame, "image/png");
        } else if (suffix == QLatin1String("jpg")) {
            if (m_photo.isEmpty()) m_photo = TestEnvironment::readFixture(QStringLiteral("astronaut.jpg"));
            m_f.clips->add(path, m_photo, "image/jpeg");
        } else if (suffix == QLatin1String("mov")) {
            if (m_movie.isEmpty()) m_movie = seeThroughMovie();
            if (m_movie.isEmpty()) m_ok = false;
            else m_f.clips->add(path, m_movie, "video/quicktime");
        }
    }

    QByteArray seeThroughMovie() {
        if (!m_f.files) m_f.files = std::make_unique<QTemporaryDir>();
        const QString path = m_f.files->filePath(QStringLiteral("document-overlay.mov"));
        QFile movie(path);
        if (!TestClips::makeSeeThroughVideo(path, QSize(270, 480), 30) || !movie.open(QIODevice::ReadOnly)) return {};
        return movie.readAll();
    }

    ViewFixture& m_f;
    QByteArray m_frame;
    QByteArray m_photo;
    QByteArray m_movie;
    bool m_ok = true;
};

}  // namespace

bool makeModesTab(ViewFixture& f, const QString& boothType, const QString& sub, const QVariantMap& edits,
                  const std::function<void(EventModesSettingsTabModel&)>& then) {
    auto store = std::make_unique<EventStore>();
    BoothEvent event = store->addEvent(QStringLiteral("Summer Gala"));
    event.boothType = boothType;
    event.serverID = QStringLiteral("evt_summer_gala");
    store->update(event);
    auto* editor = new EventSettingsViewModel(store.get());
    editor->open(store.get(), event, {});
    editor->selectTab(SettingsTab::modes);
    editor->setModesSub(sub);
    SettingsTabController* tab = editor->controller(SettingsTabKind::modes);
    auto* form = tab ? dynamic_cast<ModesSettingsForm*>(tab->form()) : nullptr;
    if (!form) return false;
    tab->show();
    if (!waitUntil([tab] { return !tab->loading(); }, 5000)) return false;
    tab->setError(std::nullopt);

    const std::optional<QJsonObject> document = DocumentMedia(f).served(Fixtures::eventDocument());
    if (!document) return false;
    RemoteEvent remote = RemoteEvent::fromJson(*document);
    // The template cards draw their pictures: served here, not fetched from outside.
    LibraryPickerFixtures::serveTemplatePictures(f, editor, remote.templates);
    ModesSettingsUpdate loaded = ModesSettingsUpdate::fromRemote(remote);
    LibraryPickerFixtures::serveTemplatePictures(f, editor, loaded.selectedTemplates);
    form->setLoadedValue(loaded);
    tab->setAiCaptureExpanded(!remote.aiPrompts.isEmpty());
    for (auto it = edits.begin(); it != edits.end(); ++it) tab->setField(it.key(), it.value());

    QList<RemoteAiPrompt> prompts = remote.aiPrompts;
    RemoteAiPrompt local;
    local.id = QStringLiteral("ai_local_file");
    local.name = QStringLiteral("Local file preview");
    local.previewImageUrl = QStringLiteral("file:///etc/passwd");
    prompts.append(local);
    auto* model = new EventModesSettingsTabModel(editor);
    model->setEditor(editor);
    model->setAccountLists(remote.templates, prompts);
    if (then) {
        then(*model);
        // An action that saves at once fails here (no token): its banner goes.
        if (!waitUntil([tab] { return !tab->saving(); }, 5000)) return false;
        tab->setError(std::nullopt);
    }

    f.properties.clear();
    f.properties.insert(QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(editor));
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.screenModel = std::move(store);
    return true;
}

QString serveOverlayPicture(ViewFixture& f, const QString& name) {
    if (!f.clips) f.clips = std::make_unique<ClipServer>();
    f.clips->add(name, overlayFramePng(), "image/png");
    return f.clips->url(name);
}

bool makeModesSection(ViewFixture& f, const QString& boothType, const QString& sub) {
    // A clip's tile would warn: it is tried as a picture first, and the
    // document's clips are not served.
    QVariantMap noClips;
    for (const char* key : {"slowMoIntroVideoUrl", "slowMoOutroVideoUrl", "slowMoSoundtrackUrl", "videoIntroUrl",
                            "videoOutroUrl"})
        noClips.insert(QString::fromLatin1(key), QVariant());
    if (!makeModesTab(f, boothType, sub, noClips)) return false;
    auto* model = qobject_cast<EventModesSettingsTabModel*>(f.properties.value(QStringLiteral("model")).value<QObject*>());
    if (!model || !model->controller()) return false;
    f.properties.clear();
    f.properties.insert(QStringLiteral("tabModel"), QVariant::fromValue<QObject*>(model));
    f.properties.insert(QStringLiteral("values"), model->controller()->form()->values());
    return true;
}

bool makeTimelineTab(ViewFixture& f, int preset) {
    return makeModesTab(
        f, QStringLiteral("360"), QStringLiteral("video360"),
        {{QStringLiteral("slowMoRecordingSeconds"), 8.0},
         {QStringLiteral("slowMoReverseBoomerang"), true},
         {QStringLiteral("slowMoIntroVideoUrl"), QVariant()},
         {QStringLiteral("slowMoOutroVideoUrl"), QVariant()}},
        [preset](EventModesSettingsTabModel& tab) { tab.applyPresetAt(preset); });
}

}  // namespace ModesViewFixtures
