/*
 * Runs the settings editor for one event, from opening it to launching the booth. Opening builds
 * one body and one controller per settings kind plus the information tab's model, and rebuilds
 * them if open() runs again. Body edits come back through formChanged(), which decides whether the
 * preview reloads now, later or not. Being shown starts three coroutines tagged with a generation
 * number; hiding or showing again raises that number, so late replies are discarded. Both the
 * selected tab and the shown flag decide which controller is active, so selectTab(), shown() and
 * hidden() must keep them in step.
 */
#include "EventSettingsViewModel.h"

#include "Core/DebugLog.h"
#include "Core/WebURL.h"
#include "Model/EventDeviceSupport.h"
#include "Operator/ShellHost.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"
#include "Settings/EventInfoSettingsTabModel.h"
#include "Settings/SettingsTabController.h"
#include "UI/DeviceIdiom.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QUuid>

#include <cmath>

namespace {

const QString virtualType = QStringLiteral("Virtual");

// Longer texts are no address the service would hand out.
constexpr qsizetype maximumLinkLength = 8192;

}  // namespace

EventSettingsViewModel::EventSettingsViewModel(QObject* parent) : EventSettingsViewModel(EventSettingsTiming{}, parent) {}

EventSettingsViewModel::EventSettingsViewModel(EventSettingsTiming timing, QObject* parent)
    : QObject(parent), m_timing(timing) {
    // Single shot, and formChanged() calls start() on it again for a further edit, which restarts
    // the wait. With the default 1800 ms, edits at 0 and 1000 ms give one reload at 2800 ms.
    m_interfaceReload.setSingleShot(true);
    m_interfaceReload.setInterval(m_timing.interfaceReloadDelay);
    connect(&m_interfaceReload, &QTimer::timeout, this, &EventSettingsViewModel::bumpPreviewReloadKey);
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this, &EventSettingsViewModel::paletteChanged);
    // previewAvailable() is computed from the tab and its section and has no setter of its own, so
    // its notification is chained to both of those signals.
    connect(this, &EventSettingsViewModel::tabChanged, this, &EventSettingsViewModel::previewAvailableChanged);
    connect(this, &EventSettingsViewModel::subChanged, this, &EventSettingsViewModel::previewAvailableChanged);
    // sidePreview and previewOffered depend on the tab, the section and the booth type as well as
    // the width. The width is covered by setContentWidth(); these three signals cover the rest,
    // and without them QML bindings would keep a stale layout.
    for (auto signal : {&EventSettingsViewModel::tabChanged, &EventSettingsViewModel::subChanged,
                        &EventSettingsViewModel::eventChanged})
        connect(this, signal, this, &EventSettingsViewModel::layoutChanged);
}

EventSettingsViewModel::~EventSettingsViewModel() = default;

// QML may assign app and eventId in either order while it builds the object. Opening waits until
// here so that both have their initial values.
void EventSettingsViewModel::componentComplete() {
    m_completed = true;
    openFromApp();
}

void EventSettingsViewModel::setApp(QObject* app) {
    m_app = app;
    Q_EMIT appChanged();
    openFromApp();
}

void EventSettingsViewModel::setEventId(const QString& id) {
    m_eventId = id;
    Q_EMIT appChanged();
    openFromApp();
}

void EventSettingsViewModel::setEmbedded(bool embedded) {
    if (embedded == m_embedded) return;
    m_embedded = embedded;
    Q_EMIT embeddedChanged();
}

// Called from componentComplete() and from both setters, so whichever supplies the last missing
// piece opens the editor. A failed attempt leaves m_opened false and a later call tries again;
// after a successful one, changing app or eventId no longer reopens the editor.
void EventSettingsViewModel::openFromApp() {
    if (!m_completed || m_opened || !m_app || m_eventId.isEmpty()) return;
    // The property holds a plain QObject, so the host interface has to be found at run time; an
    // object that is no ShellHost gives null and nothing opens.
    auto* host = dynamic_cast<ShellHost*>(m_app.data());
    if (!host || !host->eventStore()) return;
    const std::optional<BoothEvent> event = host->eventStore()->event(QUuid::fromString(m_eventId));
    if (!event) return;
    // The launch callback can run long after opening. It holds a guarded pointer, which turns null
    // if the application object is destroyed first, and the launch then does nothing.
    QPointer<QObject> app = m_app;
    open(host->eventStore(), *event, [app](const BoothEvent& launched) {
        if (auto* target = app ? dynamic_cast<ShellHost*>(app.data()) : nullptr) target->onLaunch(launched);
    });
}

// The order matters: m_store and m_event are set before storedCopy() and makeTabs(), which read
// them, and the signals come last so that their handlers see the finished state.
void EventSettingsViewModel::open(EventStore* store, const BoothEvent& event, Launch launch) {
    // Set here and not in openFromApp(), so an editor opened directly from C++ is not opened a
    // second time through its QML properties.
    m_opened = true;
    m_store = store;
    m_event = event;
    m_launch = std::move(launch);
    m_tab = SettingsTab::info;
    DeviceIdiom::setMacLightPalette(true);
    const std::optional<BoothEvent> stored = storedCopy();
    m_coverImageUrl = stored ? stored->coverImageUrl : event.coverImageUrl;
    m_interfaceSub = startInterfaceSub(event.boothType);
    m_cameraSub = CameraSubSection::defaults;
    m_sharingSub = SharingSubSection::email;
    m_liveGallerySub = LiveGallerySubSection::options;
    m_effectsSub = EffectsSubSection::colorFilters;
    m_brandingSub = BrandingSubSection::header;
    m_previewFilterId.reset();
    makeTabs();
    if (store) {
        // Opening again with the same store would otherwise add a second connection, and
        // followStoredEvent() would run twice per change.
        disconnect(store, nullptr, this, nullptr);
        connect(store, &EventStore::eventsChanged, this, &EventSettingsViewModel::followStoredEvent);
    }
    delete m_infoTab;
    // The information tab gets a getter and a setter for the cover address instead of a copy. The
    // editor's m_coverImageUrl stays the single value, and an edit from the tab passes through
    // setCoverImageUrl(), which also notifies QML.
    m_infoTab = new EventInfoSettingsTabModel(
        store,
        {[this] { return m_coverImageUrl; }, [this](const std::optional<QString>& url) { setCoverImageUrl(url); }},
        m_timing, this);
    m_infoTab->reset(event);
    // Also the notify signal of the infoTab property, so it must follow the creation of the new
    // model; otherwise QML would go on using the deleted one.
    Q_EMIT eventChanged();
    Q_EMIT tabChanged();
    Q_EMIT subChanged();
    Q_EMIT coverImageUrlChanged();
}

// Replaces the bodies and controllers. Controllers go before the forms they were given, since
// sending a last autosave needs the form's contents.
void EventSettingsViewModel::makeTabs() {
    // Going first, the old controllers still send an armed autosave.
    for (SettingsTabController*& controller : m_controllers) {
        delete controller;
        controller = nullptr;
    }
    for (SettingsBodyForm*& form : m_forms) {
        delete form;
        form = nullptr;
    }
    // Builds the whole set of forms before the first controller, because the branding controller
    // is handed the effects form as well as its own. The array position is the numeric value of
    // SettingsTabKind, so that enum and the array size must stay in step.
    for (size_t kind = 0; kind < m_forms.size(); ++kind) m_forms[kind] = SettingsBodyForm::make(SettingsTabKind(kind), this);
    for (SettingsTab tab : allCases<SettingsTab>()) {
        const std::optional<SettingsTabKind> kind = kindOf(tab);
        if (!kind) continue;
        SettingsBodyForm* form = m_forms[size_t(*kind)];
        // The branding tab of a "Virtual" event edits the effects body too.
        SettingsBodyForm* effects = *kind == SettingsTabKind::branding ? m_forms[size_t(SettingsTabKind::effects)] : nullptr;
        m_controllers[size_t(*kind)] =
            new SettingsTabController(*kind, m_store, m_event, form, effects, m_timing.tabs, this);
        // The form is the sender, so deleting it in a later makeTabs() removes this connection
        // too. The tab is captured by value because the loop variable is gone when the signal
        // arrives.
        connect(form, &SettingsBodyForm::changed, this, [this, tab] { formChanged(tab); });
    }
    connect(m_forms[size_t(SettingsTabKind::interface)], &SettingsBodyForm::changed, this,
            &EventSettingsViewModel::interfaceFormChanged);
}

// The switch has no default, which lets the compiler warn when a new tab is added without a kind.
// The return after it serves only values outside the enum.
std::optional<SettingsTabKind> EventSettingsViewModel::kindOf(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::info: return std::nullopt;
    case SettingsTab::interface: return SettingsTabKind::interface;
    case SettingsTab::camera: return SettingsTabKind::camera;
    case SettingsTab::modes: return SettingsTabKind::modes;
    case SettingsTab::effects: return SettingsTabKind::effects;
    case SettingsTab::branding: return SettingsTabKind::branding;
    case SettingsTab::liveGallery: return SettingsTabKind::liveGallery;
    case SettingsTab::sharing: return SettingsTabKind::sharing;
    case SettingsTab::sharingStation: return SettingsTabKind::sharingStation;
    case SettingsTab::printing: return SettingsTabKind::printing;
    }
    return std::nullopt;
}

// Null until open() has run, so callers test the result before using it.
SettingsTabController* EventSettingsViewModel::controller(SettingsTabKind kind) const {
    return m_controllers[size_t(kind)];
}

// Null for the information tab's title and for text that matches no tab, as well as before open().
SettingsTabController* EventSettingsViewModel::controller(const QString& title) const {
    const std::optional<SettingsTab> tab = fromRaw<SettingsTab>(title);
    const std::optional<SettingsTabKind> kind = tab ? kindOf(*tab) : std::nullopt;
    return kind ? controller(*kind) : nullptr;
}

SettingsBodyForm* EventSettingsViewModel::form(SettingsTabKind kind) const { return m_forms[size_t(kind)]; }

// The unchecked cast relies on SettingsBodyForm::make() creating an InterfaceSettingsForm for the
// interface kind. Before open() the slot is null and the cast keeps it null.
InterfaceSettingsForm* EventSettingsViewModel::interfaceBody() const {
    return static_cast<InterfaceSettingsForm*>(m_forms[size_t(SettingsTabKind::interface)]);
}

// Before open() there is no body, so a static default is returned; being static, it outlives the
// call and the reference stays valid. A reference into the real body must not be kept across
// another open(), which deletes that body.
const InterfaceSettingsUpdate& EventSettingsViewModel::interfaceForm() const {
    static const InterfaceSettingsUpdate defaults;
    const InterfaceSettingsForm* body = interfaceBody();
    return body ? body->value() : defaults;
}

const std::optional<RemoteEvent>& EventSettingsViewModel::interfaceRemote() const {
    static const std::optional<RemoteEvent> none;
    const SettingsTabController* tab = controller(SettingsTabKind::interface);
    return tab ? tab->remote() : none;
}

const std::optional<RemoteAttractScreen>& EventSettingsViewModel::interfaceSelectedAttractScreen() const {
    static const std::optional<RemoteAttractScreen> none;
    const SettingsTabController* tab = controller(SettingsTabKind::interface);
    return tab ? tab->selectedAttractScreen() : none;
}

// The store signals any change to its events, so an unchanged copy is ignored and the header is
// not refreshed for nothing. If the store no longer holds the event, the last known copy stays in
// use.
void EventSettingsViewModel::followStoredEvent() {
    const std::optional<BoothEvent> stored = storedCopy();
    if (!stored || *stored == m_event) return;
    m_event = *stored;
    Q_EMIT eventChanged();
}

// m_store is a guarded pointer, so a store that has been destroyed counts the same as none at all.
std::optional<BoothEvent> EventSettingsViewModel::storedCopy() const {
    if (!m_store) return std::nullopt;
    return m_store->event(m_event.id);
}

QStringList EventSettingsViewModel::tabs() const {
    QStringList titles;
    for (SettingsTab tab : SettingsTabs::visible(m_event.boothType)) titles.append(rawValue(tab));
    return titles;
}

void EventSettingsViewModel::selectTab(const QString& title) {
    if (const std::optional<SettingsTab> tab = fromRaw<SettingsTab>(title)) selectTab(*tab);
}

// The old tab is left while m_tab still names it, then the new one is shown, and tabChanged comes
// last so that handlers find the controllers already switched. Selecting the current tab again
// does nothing, so it does not trigger a save.
void EventSettingsViewModel::selectTab(SettingsTab tab) {
    if (tab == m_tab) return;
    if (m_tab == SettingsTab::info && m_infoTab) m_infoTab->leave();
    if (const std::optional<SettingsTabKind> kind = kindOf(m_tab); kind && controller(*kind)) controller(*kind)->leave();
    m_tab = tab;
    // While the editor is off screen only the selection is recorded; shown() later activates the
    // controller of whichever tab is selected then.
    if (const std::optional<SettingsTabKind> kind = kindOf(tab); kind && m_isShown && controller(*kind))
        controller(*kind)->show();
    // The information tab starts again from the event as the store now
    // holds it, unless its own save is still under way.
    if (tab == SettingsTab::info && m_infoTab && !m_infoTab->isSaving() && !m_infoTab->autosaveArmed())
        m_infoTab->reset(storedCopy().value_or(m_event));
    Q_EMIT tabChanged();
}

QString EventSettingsViewModel::startLabel() const {
    const QString& type = m_event.boothType;
    if (type == virtualType) return tr("Go to Event");
    if (type == QLatin1String("360") || type == QLatin1String("iPad"))
        return tr("Start on ") + EventDeviceSupport::elsewhere(type);
    return tr("Start Event");
}

bool EventSettingsViewModel::startEnabled() const {
    return m_event.boothType != QLatin1String("360") && m_event.boothType != QLatin1String("iPad");
}

QColor EventSettingsViewModel::startTextColor() const {
    if (startEnabled()) return QColor(Qt::black);
    QColor color(Qt::white);
    color.setAlphaF(0.55f);
    return color;
}

QColor EventSettingsViewModel::startFill() const {
    QColor color(Qt::white);
    if (!startEnabled()) color.setAlphaF(0.14f);
    return color;
}

// The three palette colours are static because they depend on the shared light palette alone.
// DeviceIdiom's change signal is forwarded as paletteChanged, which makes QML read them again.
QColor EventSettingsViewModel::headerText() {
    return QColor(DeviceIdiom::macLightPalette() ? QStringLiteral("#1D1D1F") : QStringLiteral("#F5F5F6"));
}

QColor EventSettingsViewModel::nameText() {
    return QColor(DeviceIdiom::macLightPalette() ? QStringLiteral("#6E6E73") : QStringLiteral("#8F8F97"));
}

QColor EventSettingsViewModel::capsuleFill() {
    return QColor(DeviceIdiom::macLightPalette() ? QStringLiteral("#F3F3F3") : QStringLiteral("#141416"));
}

void EventSettingsViewModel::setInterfaceSub(const QString& sub) {
    if (sub == m_interfaceSub) return;
    m_interfaceSub = sub;
    Q_EMIT subChanged();
}

void EventSettingsViewModel::setModesSub(const QString& sub) {
    if (sub == m_modesSub) return;
    m_modesSub = sub;
    Q_EMIT subChanged();
}

void EventSettingsViewModel::setCameraSub(CameraSubSection sub) {
    if (sub == m_cameraSub) return;
    m_cameraSub = sub;
    Q_EMIT subChanged();
}

void EventSettingsViewModel::setCameraSub(const QString& title) {
    if (const std::optional<CameraSubSection> sub = fromRaw<CameraSubSection>(title)) setCameraSub(*sub);
}

void EventSettingsViewModel::setSharingSub(SharingSubSection sub) {
    if (sub == m_sharingSub) return;
    m_sharingSub = sub;
    Q_EMIT subChanged();
}

void EventSettingsViewModel::setLiveGallerySub(LiveGallerySubSection sub) {
    if (sub == m_liveGallerySub) return;
    m_liveGallerySub = sub;
    Q_EMIT subChanged();
}

void EventSettingsViewModel::setEffectsSub(EffectsSubSection sub) {
    if (sub == m_effectsSub) return;
    m_effectsSub = sub;
    Q_EMIT subChanged();
}

void EventSettingsViewModel::setBrandingSub(BrandingSubSection sub) {
    if (sub == m_brandingSub) return;
    m_brandingSub = sub;
    Q_EMIT subChanged();
}

void EventSettingsViewModel::setPreviewFilterId(const std::optional<QString>& id) {
    if (id == m_previewFilterId) return;
    m_previewFilterId = id;
    Q_EMIT previewFilterIdChanged();
}

QString EventSettingsViewModel::startInterfaceSub(const QString& boothType) {
    if (boothType == QLatin1String("DSLR") || boothType == QLatin1String("Mirror") || boothType == QLatin1String("iPad"))
        return QStringLiteral("screenOrientation");
    return QStringLiteral("attractScreen");
}

bool EventSettingsViewModel::previewAvailable() const {
    switch (m_tab) {
    case SettingsTab::info:
    case SettingsTab::camera: return true;
    case SettingsTab::interface:
        // The interface tab lists the sections without a preview, so an unfamiliar section name
        // counts as having one. The modes tab below works the other way round: only the two named
        // sections have a preview, and the initial "photo" has none.
        return m_interfaceSub != QLatin1String("screenOrientation") && m_interfaceSub != QLatin1String("digitalHost") &&
               m_interfaceSub != QLatin1String("lockPin");
    case SettingsTab::modes: return m_modesSub == QLatin1String("slowMo") || m_modesSub == QLatin1String("video360");
    case SettingsTab::effects:
    case SettingsTab::branding:
    case SettingsTab::liveGallery:
    case SettingsTab::sharing:
    case SettingsTab::sharingStation:
    case SettingsTab::printing: return false;
    }
    return false;
}

bool EventSettingsViewModel::sidePreviewApplies(double contentWidth) const {
    return m_tab == SettingsTab::camera &&
           (m_event.boothType == QLatin1String("DSLR") || m_event.boothType == QLatin1String("Mirror")) &&
           contentWidth >= sidePreviewMinimumWidth;
}

void EventSettingsViewModel::setContentWidth(double width) {
    if (width == m_contentWidth) return;
    m_contentWidth = width;
    Q_EMIT layoutChanged();
}

// For a "DSLR" event on the camera tab, a width of 1400 shows the side preview and offers no
// sheet, while 1000 offers the sheet. On the information tab the sheet is offered at both widths.
bool EventSettingsViewModel::offersPreview(double contentWidth) const {
    return !sidePreviewApplies(contentWidth) && previewAvailable();
}

// The number itself means nothing; only its change tells the preview to reload.
void EventSettingsViewModel::bumpPreviewReloadKey() {
    ++m_previewReloadKey;
    Q_EMIT previewReloadKeyChanged();
}

void EventSettingsViewModel::formChanged(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::modes:
    case SettingsTab::effects:
    case SettingsTab::branding:
    case SettingsTab::liveGallery:
    case SettingsTab::sharing:
    case SettingsTab::printing: bumpPreviewReloadKey(); break;
    case SettingsTab::interface:
        if (m_event.boothType == virtualType) m_interfaceReload.start();
        break;
    case SettingsTab::info:
    case SettingsTab::camera:
    case SettingsTab::sharingStation: break;
    }
}

// The comparison also ends the round trip with the information tab: a value it writes comes back
// to it through coverImageUrlChanged(), and writing the same value again stops here.
void EventSettingsViewModel::setCoverImageUrl(const std::optional<QString>& url) {
    if (url == m_coverImageUrl) return;
    m_coverImageUrl = url;
    Q_EMIT coverImageUrlChanged();
    if (m_infoTab) m_infoTab->coverImageUrlChanged();
}

void EventSettingsViewModel::editInterfaceForm(const InterfaceSettingsUpdate& form) {
    if (InterfaceSettingsForm* body = interfaceBody()) body->setValue(form);
}

// The filtered map replaces the stored one as a whole. Given "a" at (0.2, 0.5) and "b" with a NaN
// x, the body ends up with "a" only, and a button absent from the argument loses its stored
// position.
void EventSettingsViewModel::onButtonPositionsChange(const QMap<QString, RemoteButtonPosition>& positions) {
    QMap<QString, RemoteButtonPosition> finite;
    for (auto it = positions.begin(); it != positions.end(); ++it)
        if (std::isfinite(it->x) && std::isfinite(it->y)) finite.insert(it.key(), *it);
    // A copy, since interfaceForm() returns a const reference; the change goes through setValue()
    // so that the form can report it like other edits.
    InterfaceSettingsUpdate form = interfaceForm();
    form.startScreenButtonPositions = finite;
    editInterfaceForm(form);
}

// The virtual case comes first because such an event opens a web page and skips the system check.
// The startEnabled() test repeats the button's disabled state for calls that arrive by another
// way.
void EventSettingsViewModel::startPressed() {
    if (m_event.boothType == virtualType) {
        openVirtualBoothLink();
        return;
    }
    if (!startEnabled()) return;
    attemptStartEvent();
}

void EventSettingsViewModel::attemptStartEvent() {
    setShowingSystemCheck(true);
}

void EventSettingsViewModel::setShowingSystemCheck(bool showing) {
    if (showing == m_isShowingSystemCheck) return;
    m_isShowingSystemCheck = showing;
    Q_EMIT isShowingSystemCheckChanged();
}

std::optional<QUrl> EventSettingsViewModel::virtualBoothURL(const QString& text) {
    if (text.isEmpty() || text.size() > maximumLinkLength) return std::nullopt;
    return webURL(text);
}

// The callers need no result: a QCoro task starts at once and runs on after its returned Task
// object is dropped. A failed fetch ends quietly and opens nothing.
QCoro::Task<void> EventSettingsViewModel::openVirtualBoothLink() {
    if (!m_event.serverID || !m_store) co_return;
    QPointer<EventSettingsViewModel> self(this);
    QString text;
    try {
        text = co_await m_store->fetchVirtualBoothLink(*m_event.serverID);
    } catch (const std::exception&) {
        co_return;
    }
    // The editor may have been destroyed while the request was under way. The guard lives in the
    // coroutine frame and not in the editor, so it can be tested before any member is touched.
    if (!self) co_return;
    if (const std::optional<QUrl> url = virtualBoothURL(text)) QDesktopServices::openUrl(*url);
}

// The check is closed before launching, so its overlay is already gone if the launch replaces the
// screen. An empty std::function would throw when called, hence the test. m_event follows the
// store, so the launch receives the current name.
void EventSettingsViewModel::systemCheckNext() {
    setShowingSystemCheck(false);
    if (m_launch) m_launch(m_event);
}

void EventSettingsViewModel::systemCheckClose() {
    setShowingSystemCheck(false);
}

void EventSettingsViewModel::openPreviewSheet() {
    if (m_isShowingPreviewSheet) return;
    m_isShowingPreviewSheet = true;
    Q_EMIT isShowingPreviewSheetChanged();
}

void EventSettingsViewModel::closePreviewSheet() {
    if (!m_isShowingPreviewSheet) return;
    m_isShowingPreviewSheet = false;
    Q_EMIT isShowingPreviewSheetChanged();
}

void EventSettingsViewModel::shown() {
    DeviceIdiom::setMacLightPalette(true);
    m_isShown = true;
    if (const std::optional<SettingsTabKind> kind = kindOf(m_tab); kind && controller(*kind)) controller(*kind)->show();
    const int generation = ++m_generation;
    // Must equal the number of tasks started below and be set before them. A task with nothing to
    // fetch runs to its end inside the call, so setting the count afterwards would lose its
    // countdown. A fourth task needs 4 here and its own appearanceTaskEnded() call.
    m_pendingAppearanceTasks = 3;
    fetchGalleryLinkTask(generation);
    fetchVirtualBoothLinkTask(generation);
    earlyInterfaceLoad(generation);
}

void EventSettingsViewModel::hidden() {
    // Outdates replies still on their way. If shown() made the generation 1, this makes it 2, and
    // a reply carrying 1 changes no member; the next shown() uses 3.
    ++m_generation;
    m_pendingAppearanceTasks = 0;
    m_isShown = false;
    if (m_infoTab) m_infoTab->leave();
    if (const std::optional<SettingsTabKind> kind = kindOf(m_tab); kind && controller(*kind)) controller(*kind)->leave();
    DeviceIdiom::setMacLightPalette(false);
}

// Tasks of an earlier generation are not counted, so they cannot use up the countdown of a newer
// shown(). The signal comes when the third current task ends, and not at all if the editor was
// hidden before that.
void EventSettingsViewModel::appearanceTaskEnded(int generation) {
    if (generation != m_generation || m_pendingAppearanceTasks <= 0) return;
    if (--m_pendingAppearanceTasks == 0) Q_EMIT appearanceTasksEnded();
}

QCoro::Task<void> EventSettingsViewModel::fetchGalleryLinkTask(int generation) {
    QPointer<EventSettingsViewModel> self(this);
    if (m_event.serverID && m_store) {
        std::optional<QString> link;
        // A failure leaves the link empty and the task carries on, since it still has to be
        // counted as ended. An earlier link is then cleared and not kept.
        try {
            link = co_await m_store->fetchGalleryLink(*m_event.serverID);
        } catch (const std::exception&) {
        }
        // Tests the object before the generation: reading m_generation is already an access to the
        // editor, which may be gone after the wait.
        if (!self) co_return;
        if (generation == m_generation) {
            m_galleryLink = link;
            Q_EMIT linksChanged();
        }
    }
    appearanceTaskEnded(generation);
}

QCoro::Task<void> EventSettingsViewModel::fetchVirtualBoothLinkTask(int generation) {
    QPointer<EventSettingsViewModel> self(this);
    // For other booth types nothing is requested, and the task only counts itself as ended.
    if (m_event.boothType == virtualType && m_event.serverID && m_store) {
        std::optional<QString> link;
        try {
            link = co_await m_store->fetchVirtualBoothLink(*m_event.serverID);
        } catch (const std::exception&) {
        }
        if (!self) co_return;
        if (generation == m_generation) {
            m_virtualBoothLink = link;
            Q_EMIT linksChanged();
        }
    }
    appearanceTaskEnded(generation);
}

QCoro::Task<void> EventSettingsViewModel::earlyInterfaceLoad(int generation) {
    QPointer<EventSettingsViewModel> self(this);
    if (!m_event.serverID || !m_store) {
        DebugLog::log(QStringLiteral("DEBUG: eager interface fetch skipped — event.serverID is nil"));
        appearanceTaskEnded(generation);
        co_return;
    }
    std::optional<RemoteEvent> detail;
    // The error text is kept and logged after the wait, once the editor is known to exist and the
    // generation to be current, so a failure arriving after hidden() leaves no log line.
    QString failure;
    try {
        detail = co_await m_store->fetchEventDetail(*m_event.serverID);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self) co_return;
    if (generation == m_generation) {
        if (!detail) {
            DebugLog::log(QStringLiteral("DEBUG: eager interface fetch FAILED — ") + failure);
        } else {
            // Only a body neither loaded by its tab nor edited is replaced:
            // edits and dragged buttons stay.
            if (SettingsTabController* tab = controller(SettingsTabKind::interface)) tab->applyEarlyLoad(*detail);
            DebugLog::log(QStringLiteral("DEBUG: eager interface fetch succeeded — detail.screenOrientation=") +
                          detail->screenOrientation + QStringLiteral(", interfaceForm.screenOrientation=") +
                          interfaceForm().screenOrientation);
        }
    }
    // Reached after success, failure and an outdated reply alike; appearanceTaskEnded() itself
    // sorts out the outdated ones.
    appearanceTaskEnded(generation);
}
