/*
 * Runs the templates screen: the view calls an action with an id, the id is looked up in the two
 * card lists, and a coroutine does the work through the store and then updates the lists or the
 * error line. Each coroutine copies weak pointers to the model and the store first and tests them
 * again after an await, because either can be destroyed meanwhile. Overlapping loads are told
 * apart by a generation number. Since load() clears the error line when it starts, steps that
 * reload afterwards set their own error last.
 */
#include "TemplatesManagerViewModel.h"

#include "Core/AppPaths.h"
#include "Content/TemplateFailureText.h"
#include "Service/EventStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// Counted before ".json" is added, so a proposed file name takes at most 205 bytes.
constexpr qsizetype exportNameBytes = 200;

// Walks arrays and objects recursively and stops at the first number that is infinite or NaN.
// Strings, booleans, null and empty containers pass.
bool allFinite(const QJsonValue& value) {
    if (value.isDouble()) return std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue& item) { return allFinite(item); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue& item) { return allFinite(item); });
    }
    return true;
}

// Strips the plain space U+0020 and no other white space. For a text of spaces alone, start meets
// end and the result is empty.
QString trimmedSpaces(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ') ++start;
    while (end > start && text.at(end - 1) == u' ') --end;
    return text.mid(start, end - start);
}

}  // namespace

TemplatesManagerViewModel::TemplatesManagerViewModel(QObject* parent) : TemplatesManagerViewModel(nullptr, parent) {}

TemplatesManagerViewModel::TemplatesManagerViewModel(EventStore* store, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_templates(new TemplateCardListModel(this)),
      m_overlayFrames(new TemplateCardListModel(this)) {
    // The count text and the grid or empty state are both computed from this list's count, so its
    // one signal has to announce both. The overlay frames influence neither and are not connected.
    connect(m_templates, &TemplateCardListModel::countChanged, this, [this] {
        Q_EMIT countTextChanged();
        Q_EMIT contentStateChanged();
    });
}

TemplatesManagerViewModel::~TemplatesManagerViewModel() = default;

EventStore* TemplatesManagerViewModel::store() const { return m_store; }

// Starts no load. A coroutine already running goes on with the store it copied at its start.
void TemplatesManagerViewModel::setStore(EventStore* store) {
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
}

// The content state depends on this flag, so a change here has to announce both properties. The
// field is set first so that handlers read the new value.
void TemplatesManagerViewModel::setIsLoading(const bool& value) {
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
    Q_EMIT contentStateChanged();
}

// Loading wins over the count, so a reload shows the loading state even when cards are present. An
// account with overlay frames but no print templates gives Empty.
TemplatesManagerViewModel::ContentState TemplatesManagerViewModel::contentState() const {
    if (m_isLoading) return ContentState::Loading;
    return m_templates->count() > 0 ? ContentState::Grid : ContentState::Empty;
}

QString TemplatesManagerViewModel::countText() const {
    const int count = m_templates->count();
    return count == 1 ? QStringLiteral("1 template") : QStringLiteral("%1 templates").arg(count);
}

QString TemplatesManagerViewModel::exportFilename(const QString& name) {
    QList<char32_t> kept;
    // Works on whole code points, so a letter outside the 16-bit range is tested as one character
    // and cannot be cut in half.
    for (const char32_t c : name.toUcs4())
        if (QChar::isLetterOrNumber(c) || c == U' ' || c == U'-') kept.append(c);
    while (!kept.isEmpty() && kept.first() == U' ') kept.removeFirst();
    // A file name has room for 255 bytes: keep whole characters up to 200.
    qsizetype bytes = 0;
    qsizetype fits = 0;
    for (const char32_t c : kept) {
        // The UTF-8 length of one code point. With three-byte characters, 66 of them make 198
        // bytes; the 67th would make 201, so the loop stops with fits at 66.
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes > exportNameBytes) break;
        ++fits;
    }
    // Trimmed after the cut, because the cut can leave a space at the end.
    QString text = trimmedSpaces(QString::fromUcs4(kept.constData(), fits));
    if (text.isEmpty()) text = QStringLiteral("template");
    return text + QStringLiteral(".json");
}

std::optional<QByteArray> TemplatesManagerViewModel::exportData(const RemoteTemplate& templ) {
    const QJsonObject object = templ.toJson();
    // JSON has no infinity or NaN: QJsonDocument would write null in their
    // place, and the file would no longer hold the template.
    if (!allFinite(object)) return std::nullopt;
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Looks in the print templates first, so they win if both lists hold the id. The result is a copy
// that stays valid when the lists are reloaded.
std::optional<RemoteTemplate> TemplatesManagerViewModel::findTemplate(const QString& id) const {
    if (std::optional<RemoteTemplate> found = m_templates->find(id)) return found;
    return m_overlayFrames->find(id);
}

void TemplatesManagerViewModel::setDeleteTarget(std::optional<RemoteTemplate> target) {
    const bool had = m_deleteTarget.has_value();
    m_deleteTarget = std::move(target);
    // Going from no target to no target stays silent; replacing one target with another does
    // signal. The member is tested because the argument has been moved from.
    if (had || m_deleteTarget) Q_EMIT deleteTargetChanged();
}

QCoro::Task<> TemplatesManagerViewModel::load() {
    QPointer<TemplatesManagerViewModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    // Makes this load the newest. If load 1 is waiting when load 2 starts, the member becomes 2,
    // and load 1 resumes, finds 1 != 2 and leaves the lists, the error and the loading flag to
    // load 2. A call without a store returns earlier and so does not displace a running load.
    const quint64 generation = ++m_loadGeneration;
    setIsLoading(true);
    setLoadError(QString());
    // Tests self first, since the generation cannot be read from a destroyed model.
    auto superseded = [&] { return !self || self->m_loadGeneration != generation; };

    QList<RemoteTemplate> templates;
    QString error;
    try {
        templates = co_await store->fetchTemplates();
    } catch (...) {
        error = templateFailureText(std::current_exception());
    }
    if (superseded()) co_return;
    if (!error.isEmpty()) {
        setLoadError(error);
        setIsLoading(false);
        co_return;
    }
    m_templates->setTemplates(templates);

    QList<RemoteTemplate> frames;
    // The store can go away during the first request; the frames then stay empty and the load
    // still ends normally.
    if (store) {
        try {
            frames = co_await store->fetchOverlayFrames(std::nullopt);
        } catch (...) {
            frames.clear();   // the section hides; no message
        }
    }
    if (superseded()) co_return;
    m_overlayFrames->setTemplates(frames);
    setIsLoading(false);
}

// Takes the template by value: the coroutine needs it after its awaits, when a caller's reference
// may no longer be valid.
QCoro::Task<> TemplatesManagerViewModel::duplicate(RemoteTemplate templ) {
    QPointer<TemplatesManagerViewModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    std::optional<RemoteTemplate> copy;
    QString error;
    try {
        copy = co_await store->duplicateTemplate(templ);
    } catch (...) {
        error = templateFailureText(std::current_exception());
    }
    if (!self) co_return;
    if (!copy) {
        setLoadError(error);
        co_return;
    }
    // The store's copy carries the canvas and its elements only: the source's
    // other fields follow in one update, under the copy's id and name.
    RemoteTemplate whole = templ;
    // Without the copy's id the update below would be sent for the source template.
    whole.id = copy->id;
    whole.name = copy->name;
    QString followUpError;
    if (store) {
        try {
            co_await store->updateTemplate(whole);
        } catch (...) {
            followUpError = templateFailureText(std::current_exception());
        }
    }
    if (!self) co_return;
    co_await self->load();
    // Set after the reload because load() clears the error line when it starts.
    if (self && !followUpError.isEmpty()) self->setLoadError(followUpError);
}

// The by-value parameter matters here: confirmDelete() passes the content of m_deleteTarget, which
// the first steps clear.
QCoro::Task<> TemplatesManagerViewModel::deleteTemplate(RemoteTemplate templ) {
    QPointer<TemplatesManagerViewModel> self(this);
    QPointer<EventStore> store = m_store;
    // Cleared before the request, so the alert closes at once, whether or not the delete succeeds.
    setDeleteTarget(std::nullopt);
    if (!store) co_return;
    QString error;
    try {
        co_await store->deleteTemplate(templ.id);
    } catch (...) {
        error = templateFailureText(std::current_exception());
    }
    if (!self) co_return;
    if (!error.isEmpty()) {
        setLoadError(error);
        co_return;
    }
    // The template may have come from either grid, so both lists are told to drop the id.
    m_templates->remove(templ.id);
    m_overlayFrames->remove(templ.id);
}

void TemplatesManagerViewModel::download(const RemoteTemplate& templ) {
    std::optional<QByteArray> data = exportData(templ);
    if (!data) return;
    // The name and the document are set before the flag that presents the save panel, so the panel
    // finds both ready. When exportData() gives nothing, the previous ones stay.
    setDownloadFilename(exportFilename(templ.name));
    m_downloadDocument = JSONFileDocument{*data};
    setIsExportingDownload(true);
}

QString TemplatesManagerViewModel::designName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString TemplatesManagerViewModel::designMimeType(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A leading dot does not start an extension: ".png" has its dot at 0, so the extension is
    // empty and the type is JPEG, while "a.PNG" gives PNG.
    const QString extension = dot > 0 ? fileName.mid(dot + 1).toLower() : QString();
    return extension == QLatin1String("png") ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
}

// Touches no model state, which lets uploadDesign() run it on a worker thread.
std::optional<TemplatesManagerViewModel::DesignFile> TemplatesManagerViewModel::readDesign(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() <= 0) return std::nullopt;
    uchar* mapped = file.map(0, file.size());
    if (!mapped) return std::nullopt;
    // Wraps the mapped bytes without copying them. The file is declared before the view, buffer
    // and reader, so it is destroyed after them and the mapping outlasts their use.
    const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file.size()));
    QBuffer buffer;
    buffer.setData(view);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    // Refused before decoding when the decoded picture would pass the limit.
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // Assumes four bytes per pixel. With a limit of 256 MB (268435456 bytes), 8000 × 8000 needs
    // 256000000 and passes, while 9000 × 9000 needs 324000000 and is refused. The 64-bit cast
    // keeps the product from overflowing int, and a limit of 0 means none is set.
    if (limitBytes > 0 && qint64(size.width()) * size.height() * 4 > limitBytes) return std::nullopt;
    QImage decoded;
    // The decoded picture serves as a check and is then dropped; the file's original bytes are
    // what gets uploaded.
    if (!reader.read(&decoded) || decoded.isNull()) return std::nullopt;
    DesignFile design;
    design.data = QByteArray(view.constData(), view.size());   // owned: the mapping ends here
    design.width = size.width();
    design.height = size.height();
    const QString fileName = QFileInfo(path).fileName();
    design.name = designName(fileName);
    design.mimeType = designMimeType(fileName);
    return design;
}

QList<RemoteTemplateElement> TemplatesManagerViewModel::designSlots(const QList<TemplateUploadSlot>& detected) {
    QList<RemoteTemplateElement> elements;
    elements.reserve(detected.size());
    for (qsizetype i = 0; i < detected.size(); ++i) {
        const TemplateUploadSlot& slot = detected.at(i);
        RemoteTemplateElement element = RemoteTemplateElement::newPhotoSlot(slot.x, slot.y, slot.w, slot.h, i);
        element.radius = slot.radius;
        elements.append(element);
    }
    return elements;
}

QCoro::Task<> TemplatesManagerViewModel::uploadDesign(QUrl file) {
    // The steps run to their end when the screen goes; only what it shows
    // needs the model.
    QPointer<TemplatesManagerViewModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store || !file.isLocalFile()) co_return;
    const QString path = file.toLocalFile();
    // A named future: GCC 12 mishandles a temporary one in a co_await.
    QFuture<std::optional<DesignFile>> reading = QtConcurrent::run([path] { return readDesign(path); });
    std::optional<DesignFile> design = co_await reading;
    if (!design || !store) co_return;

    RemoteTemplate created;
    try {
        // The template is created first because the upload needs its id.
        created = co_await store->createTemplate(design->name, design->width, design->height, std::nullopt,
                                                 std::nullopt, std::nullopt, std::nullopt);
    } catch (...) {
        if (self) self->setLoadError(templateFailureText(std::current_exception()));
        co_return;
    }
    if (!store) co_return;
    TemplateUploadResult uploaded;
    try {
        QCoro::Task<TemplateUploadResult> upload =
            store->uploadTemplateDesign(created.id, std::move(design->data), design->mimeType, true, false);
        uploaded = co_await std::move(upload);
    } catch (...) {
        if (self) self->setLoadError(templateFailureText(std::current_exception()));
        co_return;
    }
    // These two lines change the local record; the service receives them through updateTemplate()
    // below.
    created.backgroundImageUrl = uploaded.url;
    created.elements = designSlots(uploaded.detectedSlots);
    QString updateError;
    if (store) {
        try {
            co_await store->updateTemplate(created);
        } catch (...) {
            updateError = templateFailureText(std::current_exception());
        }
    }
    if (!self) co_return;
    co_await self->load();
    if (!self) co_return;
    // Shown, not dropped: otherwise the editor would open on a blank template
    // with no word of why.
    if (!updateError.isEmpty()) self->setLoadError(updateError);
    self->openTemplate(created.id);
}

void TemplatesManagerViewModel::libraryUsed(const QString& id) {
    setShowLibrary(false);
    openTemplate(id);
    // The editor does not wait for this reload, which carries on after the returned task is
    // dropped.
    load();
}

void TemplatesManagerViewModel::designChosen(const QUrl& file) {
    // Cleared for a cancelled picker too, so that the next chooseDesign() changes the flag again
    // and presents it.
    setIsUploadingDesign(false);
    if (!file.isEmpty()) uploadDesign(file);
}

void TemplatesManagerViewModel::openTemplate(const QString& id) {
    if (!id.isEmpty()) setOpenTemplateID(id);
}

// Sets the empty id directly, because openTemplate() ignores one.
void TemplatesManagerViewModel::closeEditor() { setOpenTemplateID(QString()); }

void TemplatesManagerViewModel::duplicateTemplate(const QString& id) {
    if (std::optional<RemoteTemplate> templ = findTemplate(id)) duplicate(*templ);
}

void TemplatesManagerViewModel::downloadTemplate(const QString& id) {
    if (std::optional<RemoteTemplate> templ = findTemplate(id)) download(*templ);
}

void TemplatesManagerViewModel::requestDelete(const QString& id) {
    if (std::optional<RemoteTemplate> templ = findTemplate(id)) setDeleteTarget(templ);
}

void TemplatesManagerViewModel::confirmDelete() {
    // deleteTemplate() clears the target before its first await, so a second press of the button
    // ends here.
    if (!m_deleteTarget) return;
    deleteTemplate(*m_deleteTarget);
}

void TemplatesManagerViewModel::cancelDelete() { setDeleteTarget(std::nullopt); }

void TemplatesManagerViewModel::templateCreated(const QString& id) {
    setShowCreate(false);
    openTemplate(id);
    load();
}

void TemplatesManagerViewModel::saveDownload(const QUrl& file) {
    // Reset before any return, so a cancelled or failed save also ends the export state.
    setIsExportingDownload(false);
    if (file.isEmpty() || !m_downloadDocument) return;
    if (!file.isLocalFile()) {
        setLoadError(QStringLiteral("Couldn't save the file: choose a file on this computer."));
        return;
    }
    QString error;
    if (!m_downloadDocument->write(file.toLocalFile(), &error)) setLoadError(error);
}

QUrl TemplatesManagerViewModel::proposedDownloadFile(const QUrl& folder) const {
    // An empty or non-local folder falls back to the home folder.
    const QString directory = folder.isLocalFile() ? folder.toLocalFile() : AppPaths::home();
    return QUrl::fromLocalFile(QDir(directory).filePath(m_downloadFilename));
}
