/*
 * Lets a user give a row an overlay from three sources: an own frame, a design from the library
 * sheet, or an uploaded file. The outcome goes to the owner through the callbacks in Setup, and
 * the row shows it once the owner passes the new values back through update(). Loading, copying
 * and uploading are coroutines that may outlive the row, so each holds a QPointer to it and tests
 * that before touching members after a wait. m_busy, m_uploading and m_loadGeneration keep
 * overlapping work apart. Busy state and errors are mirrored into the sheet, which takes no such
 * decisions itself.
 */
#include "OverlayManagerRowModel.h"

#include "Content/LibraryEntries.h"
#include "Service/ContentStore.h"
#include "Service/EventStore.h"
#include "UI/MacFilePickerModel.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>
#include <stdexcept>

namespace {

// The host test turns down text that has a web scheme and nothing after it; plain paths and file
// addresses fail on the scheme.
bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// The library as picker entries; throws what the call throws.
QCoro::Task<LibraryPickerLibrary> overlayLibrary(
    std::function<QCoro::Task<OverlayLibraryResponse>(std::optional<QString>)> fetch, std::optional<QString> type) {
    // Throwing, rather than returning an empty library, makes the sheet treat this as a failed
    // load and show its failure sentence. Both arguments are taken by value, so they live in the
    // coroutine's frame while it waits.
    if (!fetch) throw std::runtime_error("no overlay library");
    const OverlayLibraryResponse answer = co_await fetch(std::move(type));
    LibraryPickerLibrary library;
    library.entries.reserve(answer.overlays.size());
    for (const LibraryDesign& design : answer.overlays) library.entries.append(LibraryEntries::overlay(design));
    library.categories = answer.categories;
    co_return library;
}

}  // namespace

OverlayManagerRowModel::OverlayManagerRowModel(Setup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)) {
    LibraryPickerSheetModel::Setup sheet;
    sheet.kind = LibraryPickerKind::overlay;
    const std::optional<QString> type = libraryType(m_setup.urlOnly, m_setup.animated);
    // The type is worked out once and copied into the closure, while the fetch function is read
    // from m_setup at each load.
    sheet.loadLibrary = [this, type]() { return overlayLibrary(m_setup.fetchOverlayLibrary, type); };
    sheet.preferred = m_setup.sizePreset;
    sheet.animated = m_setup.animated;
    sheet.onPickLibrary = [this](const LibraryPickerVariant& variant) { pickLibrary(variant); };
    sheet.onPickOwn = [this](const QString& id) {
        chooseFrame(id);
        setPickerOpen(false);
    };
    sheet.onClose = [this] { setPickerOpen(false); };
    // The sheet is a child of this row, so the closures above, which hold a bare this, belong to
    // an object that is destroyed along with the row.
    m_picker = new LibraryPickerSheetModel(std::move(sheet), this);
    // An address-only row has no own frames to wait for; without this, placeholderText() would say
    // it is loading until shown() runs.
    if (m_setup.urlOnly) m_ownLoaded = true;
}

OverlayManagerRowModel::~OverlayManagerRowModel() = default;

QString OverlayManagerRowModel::readFailureText() { return tr("Couldn't read that file."); }
QString OverlayManagerRowModel::uploadFailureText() { return tr("Upload failed. Try again."); }
QString OverlayManagerRowModel::addFailureText() { return tr("Couldn't add this overlay. Try again."); }

// Still overlays are sent as PNG whatever the name says. Animated ones go by extension alone,
// without opening the file: "loop.mp4" gives video/mp4, and a name with no known extension gives
// video/quicktime.
QString OverlayManagerRowModel::uploadMimeType(const QString& fileName, bool animated) {
    if (!animated) return QStringLiteral("image/png");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault() || type.name().isEmpty()) return QStringLiteral("video/quicktime");
    return type.name();
}

// Absent means the library is asked for without a type; only address-only rows narrow it.
std::optional<QString> OverlayManagerRowModel::libraryType(bool urlOnly, bool animated) {
    if (!urlOnly) return std::nullopt;
    return animated ? QStringLiteral("360-animated") : QStringLiteral("360");
}

// An animated pick has no fallback to a still image. For a still one, the first image element with
// a web address wins, and elements with an empty or other source are passed over. An absent result
// becomes the "couldn't add" message in pickLibraryAndWait().
std::optional<QString> OverlayManagerRowModel::urlOfPick(const LibraryPickerVariant& variant, bool animated) {
    if (animated) {
        if (variant.animatedUrl && isWebAddress(variant.animatedUrl->toString())) return variant.animatedUrl->toString();
        return std::nullopt;
    }
    for (const RemoteTemplateElement& element : variant.templateValue.elements) {
        if (element.kind != QLatin1String("image") || !element.src || element.src->isEmpty()) continue;
        if (isWebAddress(*element.src)) return *element.src;
    }
    return std::nullopt;
}

void OverlayManagerRowModel::useStores(Setup& setup, std::function<EventStore*()> eventStore,
                                       std::function<ContentStore*()> contentStore) {
    // The store is looked up at each call, not when the closures are made, so a store that appears
    // or changes later is picked up. Without one, the shared content store serves.
    const auto content = [contentStore]() -> ContentStore& {
        ContentStore* store = contentStore ? contentStore() : nullptr;
        return store ? *store : ContentStore::shared();
    };
    // There is no shared fallback for events. This lambda is not itself a coroutine, so the
    // exception leaves at the call, before a task exists; runLoad() makes the call inside its try
    // block for that reason too.
    setup.fetchOverlayFrames = [eventStore](QString type) -> QCoro::Task<QList<RemoteTemplate>> {
        EventStore* store = eventStore ? eventStore() : nullptr;
        if (!store) throw std::runtime_error("no event store");
        return store->fetchOverlayFrames(std::move(type));
    };
    setup.fetchOverlayLibrary = [content](std::optional<QString> type) {
        return content().fetchOverlayLibrary(std::move(type));
    };
    setup.copyOverlayFromLibrary = [content](QString variantId, QString type) {
        return content().copyOverlayFromLibrary(std::move(variantId), std::move(type));
    };
}

// ---- what the row shows ----

bool OverlayManagerRowModel::hasOverlay() const {
    // An empty string counts the same as an absent value, for the frame and for the address.
    return (m_setup.frameId && !m_setup.frameId->isEmpty()) || (m_setup.url && !m_setup.url->isEmpty());
}

QString OverlayManagerRowModel::menuTitle() const { return m_uploading ? tr("Uploading\u2026") : tr("Add overlay"); }

bool OverlayManagerRowModel::menuEnabled() const { return !m_uploading && !showsBlockedNote(); }

QStringList OverlayManagerRowModel::importerNameFilters() const {
    if (m_setup.animated)
        return {tr("Movies and GIFs (*.mov *.mp4 *.m4v *.webm *.mkv *.avi *.gif)")};
    return {tr("PNG images (*.png)")};
}

// Null also while the frames are still loading or when the id is not among them. The pointer goes
// into m_own and ends with the next setOwn().
const RemoteTemplate* OverlayManagerRowModel::chosenTemplate() const {
    if (!m_setup.frameId || m_setup.frameId->isEmpty()) return nullptr;
    for (const RemoteTemplate& t : m_own)
        if (t.id == *m_setup.frameId) return &t;
    return nullptr;
}

QVariant OverlayManagerRowModel::chosenTemplateValue() const {
    const RemoteTemplate* t = chosenTemplate();
    return t ? QVariant::fromValue(*t) : QVariant();
}

// A frame found in m_own wins over an address. A frame id that is not found falls through to the
// address, and then to plain text.
QString OverlayManagerRowModel::previewKind() const {
    if (chosenTemplate()) return QStringLiteral("template");
    if (m_setup.url && isWebAddress(*m_setup.url))
        return m_setup.animated ? QStringLiteral("animated") : QStringLiteral("shaped");
    return QStringLiteral("text");
}

QString OverlayManagerRowModel::chosenCaption() const {
    const RemoteTemplate* t = chosenTemplate();
    if (!t) return {};
    // Gives for example "Gold · 1200×1800".
    return t->name + QStringLiteral(" \u00B7 ") + QString::number(t->width) + QChar(0x00D7) + QString::number(t->height);
}

QUrl OverlayManagerRowModel::previewUrl() const {
    return m_setup.url && isWebAddress(*m_setup.url) ? QUrl(*m_setup.url) : QUrl();
}

// m_ownLoaded turns true after a failed load as well, so the loading text does not stay forever.
QString OverlayManagerRowModel::placeholderText() const {
    return m_ownLoaded ? tr("Overlay selected") : tr("Loading\u2026");
}

double OverlayManagerRowModel::previewHeightFor(double width) const {
    // Written as a negation so that NaN is turned away along with zero and negative widths.
    if (!(width > 0)) return 0;
    if (const RemoteTemplate* t = chosenTemplate()) {
        if (t->width <= 0 || t->height <= 0) return width * 9 / 16;
        // At width 320, a 1920×1080 frame gives 180, while a 1200×1800 one would give 480 and is
        // held at 360. Frames without a usable size take 16:9 above, which also avoids dividing by
        // zero.
        return std::min(360.0, width * double(t->height) / double(t->width));
    }
    if (previewKind() != QLatin1String("text")) return 300;
    return width * 9 / 16;
}

// ---- the owner's values ----

void OverlayManagerRowModel::update(std::optional<QString> frameId, std::optional<QString> url,
                                    std::optional<QString> hint) {
    if (frameId == m_setup.frameId && url == m_setup.url && hint == m_setup.hint) return;
    // Compared before the members are overwritten. Absent and empty count as the same frame here,
    // so going from one to the other starts no load.
    const bool newFrame = frameId.value_or(QString()) != m_setup.frameId.value_or(QString());
    m_setup.frameId = std::move(frameId);
    m_setup.url = std::move(url);
    m_setup.hint = std::move(hint);
    Q_EMIT changed();
    Q_EMIT stateChanged();
    // chosenTemplate() can find only what m_own holds, so a new id calls for a fresh list. Before
    // the first showing nothing is loaded, as shown() will do it with the values current by then.
    if (newFrame && m_shown) loadOwn();
}

void OverlayManagerRowModel::setBlockedNote(std::optional<QString> note) {
    if (note == m_setup.blockedNote) return;
    m_setup.blockedNote = std::move(note);
    Q_EMIT changed();
    Q_EMIT stateChanged();
}

// ---- own frames ----

void OverlayManagerRowModel::shown() {
    // Later showings do not load again; a new frame id does.
    if (m_shown) return;
    m_shown = true;
    loadOwn();
}

// Each load takes the next number and runLoad() compares it after its wait. If load 1 is still out
// when load 2 starts, the answer to 1 is dropped even when it arrives last. Callers may ignore the
// returned task, because a QCoro task starts at once and runs on without it.
QCoro::Task<void> OverlayManagerRowModel::loadOwn() { return runLoad(++m_loadGeneration); }

QCoro::Task<void> OverlayManagerRowModel::runLoad(quint64 generation) {
    QPointer<OverlayManagerRowModel> self(this);
    if (m_setup.urlOnly) {
        m_ownLoaded = true;
        Q_EMIT changed();
        co_return;
    }
    // Copied into the coroutine's frame, so the closure outlives the row if that goes during the
    // wait.
    const auto fetch = m_setup.fetchOverlayFrames;
    // Tells a failure from an empty answer: an empty list replaces the old frames, whereas a
    // failure or a missing fetch function leaves them in place.
    std::optional<QList<RemoteTemplate>> loaded;
    try {
        if (fetch) {
            QList<RemoteTemplate> frames = co_await fetch(m_setup.type);
            loaded = std::move(frames);
        }
    } catch (const std::exception&) {
    }
    // A newer load (a new frame id) or the row's end makes this answer void.
    if (!self || generation != m_loadGeneration) co_return;
    if (loaded) setOwn(std::move(*loaded));
    // Set on failure too, since this marks the end of the wait, not its success.
    m_ownLoaded = true;
    Q_EMIT changed();
}

void OverlayManagerRowModel::setOwn(QList<RemoteTemplate> own) {
    m_own = std::move(own);
    if (!m_setup.urlOnly) {
        QList<LibraryPickerEntry> entries;
        entries.reserve(m_own.size());
        for (const RemoteTemplate& t : m_own) entries.append(LibraryEntries::ownOverlay(t));
        m_picker->setOwn(std::move(entries));
    }
    Q_EMIT changed();
}

// ---- choosing ----

void OverlayManagerRowModel::setPickerOpen(bool open) {
    if (open == m_pickerOpen) return;
    m_pickerOpen = open;
    Q_EMIT stateChanged();
}

void OverlayManagerRowModel::setImporterOpen(bool open) {
    if (open == m_importerOpen) return;
    m_importerOpen = open;
    Q_EMIT stateChanged();
}

void OverlayManagerRowModel::chooseTemplate() {
    // Row and sheet share one error, so a message left by an earlier upload would otherwise greet
    // the user in the newly opened sheet.
    setError(std::nullopt);
    setPickerOpen(true);
}

void OverlayManagerRowModel::chooseUpload() { setImporterOpen(true); }

// Only passes the id on. m_setup.frameId stays as it was until the owner calls update().
void OverlayManagerRowModel::chooseFrame(const QString& id) {
    if (m_setup.onChooseFrame) m_setup.onChooseFrame(id);
}

void OverlayManagerRowModel::clear() {
    if (m_setup.onClear) m_setup.onClear();
}

void OverlayManagerRowModel::pickLibrary(const LibraryPickerVariant& variant) { pickLibraryAndWait(variant); }

// Two routes: an address-only row takes the address straight from the variant, while other rows
// have the service copy the design and then choose that copy as an own frame. The variant is taken
// by value because it is needed across the wait.
QCoro::Task<void> OverlayManagerRowModel::pickLibraryAndWait(LibraryPickerVariant variant) {
    QPointer<OverlayManagerRowModel> self(this);
    // One pick at a time: a second one while a copy runs would make a second copy.
    if (m_busy) co_return;
    setError(std::nullopt);
    if (m_setup.urlOnly) {
        if (const std::optional<QString> address = urlOfPick(variant, m_setup.animated)) {
            if (m_setup.onChooseUrl) m_setup.onChooseUrl(*address);
            // The owner's callback may have destroyed the row, so it is tested again even though
            // nothing was awaited on this route.
            if (self) setPickerOpen(false);
        } else {
            setError(addFailureText());
        }
        co_return;
    }
    // Must come before the wait: it is what makes the m_busy test above stop a second pick, and it
    // keeps the sheet's close button off meanwhile.
    setBusy(true);
    const auto copyFromLibrary = m_setup.copyOverlayFromLibrary;
    std::optional<RemoteTemplate> copy;
    try {
        if (copyFromLibrary) {
            RemoteTemplate made = co_await copyFromLibrary(variant.id, m_setup.type);
            copy = std::move(made);
        }
    } catch (const std::exception&) {
    }
    if (!self) co_return;
    // Empty when the copy threw or when no copy function was given. The sheet stays open with the
    // message, and clearing busy allows another try.
    if (!copy) {
        setError(addFailureText());
        setBusy(false);
        co_return;
    }
    // The copy enters m_own before it is chosen, so when the owner hands its id back through
    // update(), chosenTemplate() finds it without waiting for the reload.
    QList<RemoteTemplate> own = m_own;
    own.prepend(*copy);
    setOwn(std::move(own));
    chooseFrame(copy->id);
    // The callback runs the owner's code, which may delete this row.
    if (!self) co_return;
    setPickerOpen(false);
    setBusy(false);
}

// ---- uploads ----

void OverlayManagerRowModel::uploadFile(const QString& pathOrUrl) { uploadFileAndWait(pathOrUrl); }

QCoro::Task<void> OverlayManagerRowModel::uploadFileAndWait(QString pathOrUrl) {
    if (!m_setup.upload || m_uploading) co_return;
    const QUrl url(pathOrUrl);
    // Accepts both forms: a file URL is turned into a path, and text without a file scheme is used
    // as it stands.
    const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
    setUploading(true);
    // Checked without reading a byte (the upload reads it again as it sends):
    // the service would refuse a larger file only once all of it had gone out.
    const MacFilePickerModel::ReadFile::Outcome checked =
        path.isEmpty() ? MacFilePickerModel::ReadFile::Outcome::unreadable
                       : MacFilePickerModel::checkSize(path, uploadLimitBytes);
    if (checked != MacFilePickerModel::ReadFile::Outcome::read) {
        // This exit never reaches runUpload(), which otherwise clears the flag, so it must do so
        // itself or the menu would stay disabled.
        setUploading(false);
        setError(MacFilePickerModel::refusalMessage(checked, uploadLimitBytes));
        co_return;
    }
    const QString fileName = QFileInfo(path).fileName();
    co_await runUpload(UploadBody::file(path), uploadMimeType(fileName, m_setup.animated), fileName);
}

// For bytes already in memory. The caller supplies the type and name, and runUpload() clears the
// uploading flag set here.
QCoro::Task<void> OverlayManagerRowModel::uploadData(QByteArray data, QString mimeType, QString fileName) {
    if (!m_setup.upload || m_uploading) co_return;
    setUploading(true);
    co_await runUpload(UploadBody(std::move(data)), std::move(mimeType), std::move(fileName));
}

// Expects the caller to have checked m_setup.upload and set the uploading flag. An exception
// leaves address absent, which ends in the upload failure message.
QCoro::Task<void> OverlayManagerRowModel::runUpload(UploadBody body, QString mimeType, QString fileName) {
    QPointer<OverlayManagerRowModel> self(this);
    // The closure is kept in this frame: the row may go while it runs.
    const Upload upload = m_setup.upload;
    std::optional<QString> address;
    try {
        address = co_await upload(std::move(body), std::move(mimeType), std::move(fileName));
    } catch (const std::exception&) {
    }
    if (!self) co_return;
    setUploading(false);
    if (!address) {
        setError(uploadFailureText());
        co_return;
    }
    setError(std::nullopt);
    // Kept last, as the callback may take the row with it and nothing after it touches a member.
    if (m_setup.onChooseUrl) m_setup.onChooseUrl(*address);
}

void OverlayManagerRowModel::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    // The sheet works out its close button from this flag, so the two must change together.
    m_picker->setBusy(busy);
    Q_EMIT stateChanged();
}

void OverlayManagerRowModel::setUploading(bool uploading) {
    if (uploading == m_uploading) return;
    m_uploading = uploading;
    Q_EMIT stateChanged();
}

// Absent clears the message in both row and sheet. Setting the same text again sends no signal.
void OverlayManagerRowModel::setError(std::optional<QString> error) {
    if (error == m_error) return;
    m_error = std::move(error);
    m_picker->setErrorText(m_error);
    Q_EMIT stateChanged();
}
