// The attract screen section: its row texts, the chooser's lists, the
// assignment, the library adoption and the design upload.

#include "EventInterfaceSettingsTabModel.h"

#include "Content/LibraryEntries.h"
#include "Core/AnyEncodable.h"
#include "Core/HexColor.h"
#include "Core/NotificationCenter.h"
#include "Model/AttractLibraryAlbum.h"
#include "Service/APIError.h"
#include "Service/ContentStore.h"
#include "Service/EventStore.h"
#include "Settings/SettingsTabController.h"
#include "UI/MacFilePickerModel.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QSet>
#include <QVariantMap>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// Names the field in clearedKeys; assignAttractScreen inserts and removes this same string, so a
// cleared screen can later be set again.
const QString attractIdKey = QStringLiteral("attractScreenId");

// A text that parses as an address (a relative or odd one included, as the
// views decide what they can load).
QUrl parsedUrl(const std::optional<QString>& text) {
    // Missing, empty and malformed text all end as an empty QUrl, so callers need only test
    // isEmpty(). StrictMode refuses bad characters instead of repairing them.
    if (!text || text->isEmpty()) return {};
    const QUrl url(*text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QString failureText(const std::exception& error) {
    // The cast works because the error is caught by reference, which keeps its real type. Other
    // exceptions give what(), read as UTF-8.
    if (const auto* api = dynamic_cast<const APIError*>(&error)) return api->errorDescription();
    return QString::fromUtf8(error.what());
}

}  // namespace

// Row texts.

QString EventInterfaceSettingsTabModel::attractDelayText(qint64 seconds) {
    // Integer division drops the rest: 45 gives "45 sec", 60 gives "1 min" and 150 gives "2 min".
    if (seconds < 60) return QString::number(seconds) + QStringLiteral(" sec");
    return QString::number(seconds / 60) + QStringLiteral(" min");
}

QString EventInterfaceSettingsTabModel::idleTimeoutText(qint64 seconds) {
    return QString::number(seconds) + QStringLiteral(" sec");
}

QVariantList EventInterfaceSettingsTabModel::attractShowOnOptions() {
    // The value is a fixed key that must not be translated; only the title passes through tr().
    auto option = [](const char* value, const QString& title) {
        return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)}, {QStringLiteral("title"), title}};
    };
    return {option("all", tr("Capture & Share")), option("captureStations", tr("Capture")),
            option("shareStations", tr("Share"))};
}

void EventInterfaceSettingsTabModel::setAttractDelay(double seconds) {
    // The cast cuts the fraction off rather than rounding, so 45.9 is stored as 45.
    setField(QStringLiteral("attractScreenDelaySeconds"), qint64(seconds));
}

void EventInterfaceSettingsTabModel::setIdleTimeout(double seconds) {
    setField(QStringLiteral("idleTimeoutSeconds"), qint64(seconds));
}

// The menu.

bool EventInterfaceSettingsTabModel::menuStartsOpen(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("-uiPreviewMenusOpen"));
}

QString EventInterfaceSettingsTabModel::attractMenuTitle() const {
    return m_attractUploading ? tr("Uploading…") : tr("Add attract screen");
}

void EventInterfaceSettingsTabModel::setAttractMenuOpen(bool open) {
    // While an upload runs, a request to open is treated as a request to close, so it also shuts a
    // menu that is still open.
    if (open && m_attractUploading) open = false;
    if (open == m_attractMenuOpen) return;
    m_attractMenuOpen = open;
    Q_EMIT attractChanged();
}

void EventInterfaceSettingsTabModel::chooseTemplate() {
    // Set directly, without a signal of its own, because openAttractPicker always emits. The old
    // error is dropped first so the chooser doesn't open with it.
    m_attractMenuOpen = false;
    setAttractError(std::nullopt);
    openAttractPicker();
}

void EventInterfaceSettingsTabModel::createNewTemplate() {
    setAttractMenuOpen(false);
    NotificationCenter::defaultCenter().post(QStringLiteral("openTemplateEditor"), QStringLiteral("/attract-screens"));
}

void EventInterfaceSettingsTabModel::openAttractPicker() {
    m_attractMenuOpen = false;
    m_attractPickerOpen = true;
    Q_EMIT attractChanged();
    // The chooser loads the own list as it opens; its sheet loads the
    // library as it shows.
    startLoadingAttractScreens();
}

void EventInterfaceSettingsTabModel::closeAttractPicker() { setAttractFlag(m_attractPickerOpen, false); }

void EventInterfaceSettingsTabModel::setAttractError(std::optional<QString> error) {
    // An absent error and an empty text count as different here. An unchanged error emits nothing,
    // so callers that changed other state as well must emit for themselves.
    if (error == m_attractError) return;
    m_attractError = std::move(error);
    Q_EMIT attractChanged();
}

// Takes the member itself by reference, so the picker and busy flags share one rule: the signal
// goes out only on a real change.
void EventInterfaceSettingsTabModel::setAttractFlag(bool& flag, bool on) {
    if (flag == on) return;
    flag = on;
    Q_EMIT attractChanged();
}

QString EventInterfaceSettingsTabModel::couldNotAddText() { return tr("Couldn't add this attract screen. Try again."); }
QString EventInterfaceSettingsTabModel::couldNotReadText() { return tr("Couldn't read that file."); }
QString EventInterfaceSettingsTabModel::uploadFailedText() { return tr("Upload failed. Try again."); }

// The chooser's rules.

QString EventInterfaceSettingsTabModel::chooserOrientation(const QString& screenOrientation) {
    // Only the exact word "portrait" gives portrait; an empty or unknown orientation becomes
    // landscape.
    return screenOrientation == QLatin1String("portrait") ? QStringLiteral("portrait") : QStringLiteral("landscape");
}

EventInterfaceSettingsTabModel::DesignCanvas EventInterfaceSettingsTabModel::uploadCanvas(const QString& screenOrientation) {
    // The default is the opposite of chooserOrientation: everything but "landscape" gets the 1024
    // by 1366 portrait canvas.
    if (screenOrientation == QLatin1String("landscape")) return {QStringLiteral("landscape"), 1366, 1024};
    return {QStringLiteral("portrait"), 1024, 1366};
}

QList<RemoteAttractScreen> EventInterfaceSettingsTabModel::screensOfOrientation(const QList<RemoteAttractScreen>& screens,
                                                                                const QString& orientation) {
    const bool portrait = orientation == QLatin1String("portrait");
    QList<RemoteAttractScreen> kept;
    // A screen is kept when its own shape agrees with the wanted one. A square counts as portrait:
    // 1000 by 1000 is kept for "portrait" and dropped for "landscape", while 1366 by 1024 does the
    // reverse.
    for (const RemoteAttractScreen& screen : screens)
        if ((screen.height >= screen.width) == portrait) kept.append(screen);
    return kept;
}

// Keeps the first screen for each background video, in the list's order. Screens without a video
// are keyed by id, so they drop out only when the id itself repeats.
QList<RemoteAttractScreen> EventInterfaceSettingsTabModel::uniqueByVideo(const QList<RemoteAttractScreen>& screens) {
    QSet<QString> seen;
    QList<RemoteAttractScreen> kept;
    for (const RemoteAttractScreen& screen : screens) {
        // Prefixed so a video address never meets an id.
        const QString key = screen.backgroundVideoUrl ? QStringLiteral("v:") + *screen.backgroundVideoUrl
                                                      : QStringLiteral("i:") + screen.id;
        if (seen.contains(key)) continue;
        seen.insert(key);
        kept.append(screen);
    }
    return kept;
}

QList<LibraryPickerEntry> EventInterfaceSettingsTabModel::ownAttractEntries(const QList<RemoteAttractScreen>& screens,
                                                                            const QString& orientation) {
    QList<LibraryPickerEntry> entries;
    // Orientation is filtered before duplicates are removed. The other way round, a landscape
    // screen could hide a portrait one that shares its video, and the portrait list would lose it.
    for (const RemoteAttractScreen& screen : uniqueByVideo(screensOfOrientation(screens, orientation)))
        entries.append(LibraryEntries::ownAttract(screen));
    return entries;
}

void EventInterfaceSettingsTabModel::syncAttractPicker() {
    // Only the own list, the busy state and the error are pushed from here; the library reaches
    // its caller as the result of attractLibraryForPicker.
    m_attractPicker->setOwn(ownAttractEntries());
    m_attractPicker->setBusy(m_attractBusy);
    m_attractPicker->setErrorText(m_attractError);
}

// The design file's type and name.

EventInterfaceSettingsTabModel::DesignType EventInterfaceSettingsTabModel::designType(const QString& fileName) {
    const QMimeDatabase database;
    // MatchExtension judges by the name alone and doesn't open the file.
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    // An unknown extension yields the database's default type, which is valid, so isDefault() has
    // to be tested too. "clip.mp4" gives a video type, while "design" without an extension falls
    // through to image/png.
    const bool known = type.isValid() && !type.isDefault();
    const bool video = known && type.name().startsWith(QLatin1String("video/"));
    if (known) return {type.name(), video};
    return {QStringLiteral("image/png"), false};
}

QString EventInterfaceSettingsTabModel::designName(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "summer.v2.png" becomes "summer.v2". With the dot at 0, as in
    // ".png", or with no dot at all (-1), the name stays whole and never becomes empty.
    return dot > 0 ? name.left(dot) : name;
}

// The chosen screen's card.

std::optional<RemoteAttractScreen> EventInterfaceSettingsTabModel::selectedAttractScreen() const {
    const SettingsTabController* tab = controller();
    // Without a controller this is the same as having no chosen screen, and each card getter below
    // has its own fallback for that.
    return tab ? tab->selectedAttractScreen() : std::nullopt;
}

QString EventInterfaceSettingsTabModel::selectedAttractName() const {
    const auto screen = selectedAttractScreen();
    return screen ? screen->name : QString();
}

double EventInterfaceSettingsTabModel::selectedAttractCardWidth() const {
    const auto screen = selectedAttractScreen();
    // The wide card is for landscape only; portrait, square and no screen all get 190.
    return screen && screen->height < screen->width ? 280 : 190;
}

double EventInterfaceSettingsTabModel::selectedAttractAspect() const {
    const auto screen = selectedAttractScreen();
    if (!screen) return 1;
    // Both sides are raised to at least 1, so a height of 0 can't divide by zero. The casts keep
    // the fraction: 1366 by 1024 gives about 1.33.
    return double(std::max<qint64>(screen->width, 1)) / double(std::max<qint64>(screen->height, 1));
}

QString EventInterfaceSettingsTabModel::selectedAttractBackground() const {
    const auto screen = selectedAttractScreen();
    return screen ? hexString(colorFromHex(screen->backgroundColor)) : QStringLiteral("#FFFFFF");
}

QUrl EventInterfaceSettingsTabModel::selectedAttractVideoUrl() const {
    const auto screen = selectedAttractScreen();
    return screen ? parsedUrl(screen->backgroundVideoUrl) : QUrl();
}

QUrl EventInterfaceSettingsTabModel::selectedAttractImageUrl() const {
    const auto screen = selectedAttractScreen();
    // A video takes precedence over an image. The test is on the parsed address, so a screen whose
    // video text doesn't parse still shows its image.
    if (!screen || !selectedAttractVideoUrl().isEmpty()) return {};
    // Only the first image element is considered; if its address is missing or doesn't parse,
    // later ones aren't tried.
    const auto image = std::find_if(screen->elements.begin(), screen->elements.end(),
                                    [](const RemoteAttractElement& e) { return e.kind == QLatin1String("image"); });
    return image != screen->elements.end() ? parsedUrl(image->src) : QUrl();
}

// Loading, assigning, adopting.

ContentStore& EventInterfaceSettingsTabModel::contentStore() const {
    return m_contentStore ? *m_contentStore : ContentStore::shared();
}

QCoro::Task<void> EventInterfaceSettingsTabModel::loadAttractScreens() {
    // A filled list counts as loaded. A failed or empty fetch leaves it empty, so the next opening
    // of the chooser asks again.
    if (!m_attractScreens.isEmpty()) co_return;
    // The model may be destroyed while the coroutine waits. This guard must be checked after every
    // co_await before a member is touched.
    QPointer<EventInterfaceSettingsTabModel> self(this);
    SettingsTabController* tab = controller();
    QPointer<EventStore> store = tab ? tab->store() : nullptr;
    if (!store) co_return;
    QList<RemoteAttractScreen> fetched;
    try {
        fetched = co_await store->fetchAttractScreens();
    } catch (const std::exception&) {
        fetched.clear();
    }
    if (!self) co_return;
    m_attractScreens = fetched;
    Q_EMIT attractChanged();
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// handle.
void EventInterfaceSettingsTabModel::startLoadingAttractScreens() { loadAttractScreens(); }

QCoro::Task<void> EventInterfaceSettingsTabModel::loadAttractLibrary() {
    QPointer<EventInterfaceSettingsTabModel> self(this);
    const QString orientation = attractChooserOrientation();
    // Loading is announced before the first wait, so views can show it at once. The earlier
    // entries stay in place until the answer arrives.
    m_libraryLoading = true;
    m_libraryError.clear();
    Q_EMIT attractChanged();
    QList<LibraryPickerEntry> entries;
    QStringList categories;
    QString failure;
    try {
        const ContentStore::AttractLibraryResponse answer = co_await contentStore().fetchAttractLibrary(orientation);
        for (const AttractLibraryAlbum& album : answer.albums) entries.append(LibraryEntries::attract(album));
        categories = answer.categories;
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    if (!self) co_return;
    // Results gather in locals and are published together. When the fetch fails the locals are
    // still empty, so the old entries and categories give way to empty lists beside the error.
    m_libraryEntries = entries;
    m_libraryCategories = categories;
    m_libraryError = failure;
    m_libraryLoading = false;
    Q_EMIT attractChanged();
}

void EventInterfaceSettingsTabModel::startLoadingAttractLibrary() { loadAttractLibrary(); }

QCoro::Task<LibraryPickerLibrary> EventInterfaceSettingsTabModel::attractLibraryForPicker() {
    QPointer<EventInterfaceSettingsTabModel> self(this);
    co_await loadAttractLibrary();
    // loadAttractLibrary returns quietly if the model has gone, so this is checked again before
    // its members are read.
    if (!self) throw std::runtime_error("the attract section has gone");
    // loadAttractLibrary keeps failures in m_libraryError instead of throwing; here they become an
    // exception again for the awaiting caller.
    if (!m_libraryError.isEmpty()) throw std::runtime_error(m_libraryError.toStdString());
    co_return LibraryPickerLibrary{m_libraryEntries, m_libraryCategories};
}

void EventInterfaceSettingsTabModel::assignAttractScreen(const std::optional<RemoteAttractScreen>& screen) {
    SettingsTabController* tab = controller();
    if (!tab) return;
    editBody([&](InterfaceSettingsUpdate& body) {
        if (screen) {
            body.attractScreenId = screen->id;
            // Without this, an earlier removal would leave the key marked as cleared next to the
            // new id. Choosing a screen also turns the virtual attendant off, while removing one
            // leaves that setting alone.
            body.clearedKeys.remove(attractIdKey);
            body.virtualAttendantEnabled = false;
        } else {
            // Sent as null: the service keeps a key that is left out.
            body.attractScreenId.reset();
            body.clearedKeys.insert(attractIdKey);
        }
    });
    // The body and the selected screen are both updated before save(), so the card and the saved
    // settings speak of the same screen.
    tab->setSelectedAttractScreen(screen);
    Q_EMIT attractChanged();
    tab->save();
}

void EventInterfaceSettingsTabModel::pickOwnAttract(const QString& screenId) {
    const auto found = std::find_if(m_attractScreens.begin(), m_attractScreens.end(),
                                    [&](const RemoteAttractScreen& s) { return s.id == screenId; });
    // An id that is not in the loaded list assigns nothing, but the chooser closes either way.
    if (found != m_attractScreens.end()) assignAttractScreen(*found);
    closeAttractPicker();
}

// The id is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<void> EventInterfaceSettingsTabModel::adoptAttractVariant(QString variantId) {
    QPointer<EventInterfaceSettingsTabModel> self(this);
    setAttractFlag(m_attractBusy, true);
    std::optional<RemoteAttractScreen> adopted;
    try {
        adopted = co_await contentStore().useAttractLibraryVariant(variantId);
    } catch (const std::exception&) {
        adopted.reset();
    }
    if (!self) co_return;
    if (!adopted) {
        // The chooser stays open for another try. Busy is cleared before the error is set, so its
        // signal already shows the final state; the extra emit covers a repeat of the same error
        // text, which setAttractError passes over in silence.
        m_attractBusy = false;
        setAttractError(couldNotAddText());
        Q_EMIT attractChanged();
        co_return;
    }
    // Added at the front first, so the own list already holds the screen when it is assigned.
    m_attractScreens.prepend(*adopted);
    assignAttractScreen(*adopted);
    m_attractPickerOpen = false;
    m_attractBusy = false;
    Q_EMIT attractChanged();
}

void EventInterfaceSettingsTabModel::pickAttractVariant(const QString& variantId) {
    // A second pick during an adoption is ignored, so a double click can't adopt twice.
    if (m_attractBusy) return;
    adoptAttractVariant(variantId);
}

void EventInterfaceSettingsTabModel::pickAttractEntrySoon(bool mine, const QString& id) {
    // Queued so the pick runs only after the current handler has returned to the event loop. With
    // this as context, the call is dropped if the model is destroyed first; the id is copied for
    // the same delay.
    QMetaObject::invokeMethod(
        this, [this, mine, id] { mine ? pickOwnAttract(id) : pickAttractVariant(id); }, Qt::QueuedConnection);
}

// The design upload.

QCoro::Task<void> EventInterfaceSettingsTabModel::uploadAttractDesign(QUrl file) {
    QPointer<EventInterfaceSettingsTabModel> self(this);
    // An address that is not a local file gives an empty path, which is then refused as
    // unreadable.
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    // The file is streamed as it is sent; here it only has to open, and its
    // size is checked without reading a byte: the service would refuse a
    // larger one only once all of it had gone out.
    const MacFilePickerModel::ReadFile::Outcome checked =
        path.isEmpty() ? MacFilePickerModel::ReadFile::Outcome::unreadable
                       : MacFilePickerModel::checkSize(path, attractDesignLimitBytes);
    if (checked != MacFilePickerModel::ReadFile::Outcome::read) {
        // A refusal comes before the uploading flag is set, so there is no other state to undo.
        setAttractError(MacFilePickerModel::refusalMessage(checked, attractDesignLimitBytes));
        co_return;
    }
    const QString fileName = QFileInfo(path).fileName();
    const DesignType type = designType(fileName);
    // Read once before any wait, so the created screen and its image get the same size even if the
    // orientation changes during the upload.
    const DesignCanvas canvas = uploadCanvas(body().screenOrientation);
    m_attractUploading = true;
    m_attractMenuOpen = false;
    // Reset directly, since the one emit below covers the flag, the menu and the error.
    m_attractError.reset();
    Q_EMIT attractChanged();

    SettingsTabController* tab = controller();
    QPointer<EventStore> store = tab ? tab->store() : nullptr;
    std::optional<QString> createdId;
    bool failed = false;
    try {
        const std::optional<QString> token = EventStore::currentToken();
        // Thrown so that a missing token or store takes the same failure path as an error from the
        // service.
        if (!token || !store) throw APIError::unauthorized();
        ContentStore::CreateAttractScreenRequest create;
        create.name = designName(fileName);
        create.orientation = canvas.orientation;
        create.width = canvas.width;
        create.height = canvas.height;
        create.liveView = false;
        const AnyEncodable request(create);
        // The order is fixed: the screen is created first because the upload needs its id, and the
        // file goes up next because attaching it needs the returned address.
        const ContentStore::AttractScreenEnvelope created = co_await store->client().request<ContentStore::AttractScreenEnvelope>(
            QStringLiteral("device/attract-screens"), QStringLiteral("POST"), std::nullopt, request, *token);
        createdId = created.attractScreen.id;
        ContentStore& content = contentStore();
        const QString url = co_await content.uploadAttractScreenAsset(*createdId, UploadBody::file(path), type.mimeType);
        if (type.video) co_await content.setAttractScreenVideo(*createdId, url);
        else co_await content.setAttractScreenImage(*createdId, url, canvas.width, canvas.height);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self) co_return;
    if (failed) {
        m_attractUploading = false;
        setAttractError(uploadFailedText());
        Q_EMIT attractChanged();
        co_return;
    }

    // The fresh list; a failed refresh keeps the old one and assigns nothing
    // it does not hold.
    if (store) {
        try {
            QList<RemoteAttractScreen> fresh = co_await store->fetchAttractScreens();
            if (!self) co_return;
            m_attractScreens = fresh;
        } catch (const std::exception&) {
        }
    }
    if (!self) co_return;
    // createdId is certain to be set here, since every failure before it was filled has already
    // returned.
    const auto found = std::find_if(m_attractScreens.begin(), m_attractScreens.end(),
                                    [&](const RemoteAttractScreen& s) { return s.id == *createdId; });
    if (found != m_attractScreens.end()) assignAttractScreen(*found);
    m_attractUploading = false;
    Q_EMIT attractChanged();
}

void EventInterfaceSettingsTabModel::startUploadingAttractDesign(const QUrl& file) {
    // The flag is set before the coroutine first waits, so a second start during an upload is
    // turned away here.
    if (m_attractUploading) return;
    uploadAttractDesign(file);
}
