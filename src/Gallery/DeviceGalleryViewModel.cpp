/*
 * Drives the gallery screen's state: settings, mode and list changes arrive as signals, and
 * connections made in the constructor turn them into refilled tiles and into header, layer and
 * content state signals. Appearing starts the load, the title font and, on a station, the refresh
 * loop and the idle timer; disappearing ends those last two, and the destructor does the same. The
 * coroutines hold the model through a QPointer and test it again after each wait. Layer changes go
 * through two private setters that signal only on a real change. The private setters for the list
 * and the loading state send nothing, so their caller emits listChanged once both are in place.
 */
#include "DeviceGalleryViewModel.h"

#include "Core/HexColor.h"
#include "Core/TaskCancellation.h"
#include "Core/WebURL.h"
#include "Gallery/GalleryTileListModel.h"
#include "Gallery/MediaPreviewOverlayModel.h"
#include "Media/FontLibrary.h"
#include "Model/BoothSettings.h"
#include "Printing/PrinterHealthMonitor.h"
#include "UI/Font.h"

#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cmath>

namespace {

// Seconds one pulse lasts before it starts over.
constexpr double pulsePeriod = 1.6;

}  // namespace

// Starts as the operator's gallery without settings or station code; each property set later
// signals its own change, so the order of setting them does not matter.
DeviceGalleryViewModel::DeviceGalleryViewModel(QObject* parent)
    : DeviceGalleryViewModel(nullptr, false, std::nullopt, Dependencies(), parent) {}

DeviceGalleryViewModel::DeviceGalleryViewModel(BoothSettings* settings, bool stationMode,
                                               std::optional<QString> stationCode, Dependencies dependencies,
                                               QObject* parent)
    : QObject(parent),
      m_stationMode(stationMode),
      m_stationCode(std::move(stationCode)),
      m_dependencies(std::move(dependencies)),
      m_tiles(new GalleryTileListModel(this)) {
    m_lastTouch = now();
    // Needs m_tiles, which the initializer list has already made. The model starts out loading, so
    // this is "loading".
    m_contentState = contentState();
    // Slots run in the order they were connected, so the tiles are refilled before the content
    // state check connected further down looks at them.
    connect(this, &DeviceGalleryViewModel::listChanged, this, &DeviceGalleryViewModel::updateTiles);
    connect(this, &DeviceGalleryViewModel::modeChanged, this, &DeviceGalleryViewModel::updateTiles);
    connect(this, &DeviceGalleryViewModel::settingsChanged, this, &DeviceGalleryViewModel::updateTiles);
    // The header's and the layers' values also depend on the mode and the settings, so both
    // signals are passed on; otherwise bindings to titleFont or showsPrinterBanner would keep old
    // values.
    connect(this, &DeviceGalleryViewModel::modeChanged, this, &DeviceGalleryViewModel::headerChanged);
    connect(this, &DeviceGalleryViewModel::settingsChanged, this, &DeviceGalleryViewModel::headerChanged);
    connect(this, &DeviceGalleryViewModel::modeChanged, this, &DeviceGalleryViewModel::layersChanged);
    connect(this, &DeviceGalleryViewModel::settingsChanged, this, &DeviceGalleryViewModel::layersChanged);
    // layersChanged is needed here because the attract screen takes over the content state without
    // touching the list. After listChanged, updateTiles has already stored the new state, so this
    // check finds nothing left to do.
    for (auto signal : {&DeviceGalleryViewModel::listChanged, &DeviceGalleryViewModel::layersChanged})
        connect(this, signal, this, [this] {
            const QString state = contentState();
            if (state == m_contentState) return;
            m_contentState = state;
            Q_EMIT contentStateChanged();
        });
    // Comes after the connections so that the signal it sends fills the tiles. With null settings
    // it returns early and sends nothing.
    setSettings(settings);
}

DeviceGalleryViewModel::~DeviceGalleryViewModel() { disappear(); }

void DeviceGalleryViewModel::setSettings(BoothSettings* settings) {
    if (m_settings == settings) return;
    // Drops every connection from the old settings to this model, or their later changes would
    // still redraw the screen.
    if (m_settings) disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (settings) {
        // The settings this screen reads; each change redraws what depends on it.
        const auto relist = [this] { Q_EMIT settingsChanged(); };
        for (auto signal : {&BoothSettings::galleryCaptureDisplayModeChanged, &BoothSettings::sharingStationCaptureModeChanged,
                            &BoothSettings::sharingStationMediaTypesChanged, &BoothSettings::sharingStationNameSizeChanged,
                            &BoothSettings::sharingStationNameFontChanged, &BoothSettings::sharingStationBackgroundUrlChanged,
                            &BoothSettings::sharingStationDimPercentChanged, &BoothSettings::sharingStationLogoUrlChanged,
                            &BoothSettings::printingEnabledChanged, &BoothSettings::sharingStationHeaderModeChanged,
                            &BoothSettings::sharingStationLogoSizeChanged, &BoothSettings::sharingStationNameChanged,
                            &BoothSettings::eventTitleChanged, &BoothSettings::sharingStationNameColorChanged})
            connect(settings, signal, this, relist);
        // QPointers are cleared before destroyed is sent, so m_settings already reads null here
        // and the redraw uses the defaults for missing settings.
        connect(settings, &QObject::destroyed, this, relist);
    }
    Q_EMIT settingsChanged();
}

void DeviceGalleryViewModel::setStationMode(bool station) {
    if (m_stationMode == station) return;
    m_stationMode = station;
    Q_EMIT modeChanged();
}

void DeviceGalleryViewModel::setStationCodeText(const QString& code) {
    // An empty text means no code, so an empty code is never stored through this setter.
    const std::optional<QString> value = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    if (m_stationCode == value) return;
    m_stationCode = value;
    Q_EMIT modeChanged();
}

QDateTime DeviceGalleryViewModel::now() const {
    return m_dependencies.now ? m_dependencies.now() : QDateTime::currentDateTimeUtc();
}

// --- Filters

namespace {

// One bit per kind, so that a set of kinds fits in one number.
enum GalleryKindBit : unsigned { galleryPhotoBit = 1, galleryGifBit = 2, galleryBoomerangBit = 4, galleryVideoBit = 8 };

// The kinds a media types text lists. The pieces are compared as they
// stand: no trimming, case counts.
unsigned galleryKindMask(QStringView types) {
    unsigned mask = 0;
    // Empty pieces are skipped: "photo,,video" gives 1 + 8 = 9. An empty text gives 0, which lets
    // none of the four kinds through.
    for (const QStringView piece : types.tokenize(u',', Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("photo")) mask |= galleryPhotoBit;
        else if (piece == QLatin1String("gif")) mask |= galleryGifBit;
        else if (piece == QLatin1String("boomerang")) mask |= galleryBoomerangBit;
        else if (piece == QLatin1String("video")) mask |= galleryVideoBit;
    }
    return mask;
}

}  // namespace

bool DeviceGalleryViewModel::kindAllowed(const EventMedia& item) const {
    if (!m_stationMode) return true;
    static const QString allTypes = QStringLiteral("photo,gif,boomerang,video");
    const QString& types = m_settings ? m_settings->sharingStationMediaTypes() : allTypes;
    // The text is parsed again only when it differs from the one last read; the other items of a
    // pass just test bits.
    if (!m_kindTypesRead || types != m_kindTypesText) {
        m_kindTypesText = types;
        m_kindTypesMask = galleryKindMask(types);
        m_kindTypesRead = true;
    }
    const auto listed = [this](unsigned bit) { return (m_kindTypesMask & bit) != 0; };
    if (item.isPhoto()) return listed(galleryPhotoBit);
    if (item.isGif()) return listed(galleryGifBit);
    // A video without the boomerang mark counts as a plain video, so the two can be switched on
    // separately.
    if (item.isVideo()) return item.isBoomerangRaw.value_or(false) ? listed(galleryBoomerangBit) : listed(galleryVideoBit);
    // An item that is neither photo, GIF nor video is not covered by the setting and stays
    // visible.
    return true;
}

QList<EventMedia> DeviceGalleryViewModel::items() const {
    // Any mode other than "branded" and "original" filters nothing, and neither do missing
    // settings.
    QString mode = QStringLiteral("all");
    if (m_settings) mode = m_stationMode ? m_settings->sharingStationCaptureMode() : m_settings->galleryCaptureDisplayMode();
    const bool branded = mode == QLatin1String("branded");
    const bool original = mode == QLatin1String("original");
    QList<EventMedia> shown;
    shown.reserve(m_allItems.size());
    for (const EventMedia& item : m_allItems) {
        if (!kindAllowed(item)) continue;
        if (branded && item.isOriginal) continue;
        if (original && !item.isOriginal) continue;
        shown.append(item);
    }
    return shown;
}

// Works on the whole list, without the kind and capture mode filters of the grid. It takes two
// passes because one original anywhere excludes every photo that is not one: of three photos with
// one original, at most that one is returned.
QList<QUrl> DeviceGalleryViewModel::attractPhotos() const {
    QList<const EventMedia*> photos;
    bool anyOriginal = false;
    for (const EventMedia& item : m_allItems) {
        if (!item.isPhoto()) continue;
        photos.append(&item);
        anyOriginal = anyOriginal || item.isOriginal;
    }
    QList<QUrl> urls;
    for (const EventMedia* photo : photos) {
        if (anyOriginal && !photo->isOriginal) continue;
        if (const std::optional<QUrl> url = photo->loadableURL(photo->gridImageUrl())) urls.append(*url);
    }
    return urls;
}

// The order of the tests is the priority: attract covers loading, and loading covers an error. The
// last test reads the tile model rather than the list, so after a list change the tiles must be
// refilled first.
QString DeviceGalleryViewModel::contentState() const {
    if (m_showAttract) return QStringLiteral("attract");
    if (m_isLoading) return QStringLiteral("loading");
    if (m_loadError) return QStringLiteral("error");
    return m_tiles->tiles().isEmpty() ? QStringLiteral("empty") : QStringLiteral("grid");
}

void DeviceGalleryViewModel::updateTiles() {
    m_tiles->setItems(items(), m_stationMode);
    const QString state = contentState();
    if (state == m_contentState) return;
    m_contentState = state;
    Q_EMIT contentStateChanged();
}

// Sends no signal; the caller emits listChanged after it has also settled the loading state, so
// listeners never see a new list still marked as loading.
void DeviceGalleryViewModel::setAllItems(QList<EventMedia> items) {
    m_allItems = std::move(items);
}

void DeviceGalleryViewModel::setLoadState(bool loading, std::optional<QString> error) {
    m_isLoading = loading;
    m_loadError = std::move(error);
}

// --- Lifecycle

void DeviceGalleryViewModel::appear() {
    // The flag is not cleared by disappear(), so a later call starts nothing again.
    if (m_appeared) return;
    m_appeared = true;
    // Idle time counts from the moment the screen appears, not from when the model was made.
    m_lastTouch = now();
    // The coroutine runs at once up to its first real wait and goes on after its discarded task is
    // gone. Without a connected event, listChanged is therefore sent before this call returns.
    runLoad(QPointer<DeviceGalleryViewModel>(this));
    prepareTitleFont(QPointer<DeviceGalleryViewModel>(this));
    // The mode is read at this point only, so it must be set before the screen appears for the
    // station's tasks to start.
    if (!m_stationMode) return;
    PrinterHealthMonitor::shared().start();
    m_refreshStop = TaskCancellation::make();
    refreshLoop(QPointer<DeviceGalleryViewModel>(this), m_refreshStop);
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(m_dependencies.idleTick);
    connect(m_idleTimer, &QTimer::timeout, this, &DeviceGalleryViewModel::checkIdle);
    m_idleTimer->start();
}

void DeviceGalleryViewModel::disappear() {
    // The loop owns its own reference to the stop object, so letting go of ours is fine while it
    // still waits. A refresh already under way runs to its end, and the loop stops after it.
    if (m_refreshStop) m_refreshStop->cancel();
    m_refreshStop.reset();
    if (m_idleTimer) m_idleTimer->stop();
}

QCoro::Task<void> DeviceGalleryViewModel::prepareTitleFont(QPointer<DeviceGalleryViewModel> self) {
    if (!self) co_return;
    const QString key = self->m_settings ? self->m_settings->sharingStationNameFont() : QString::fromLatin1("default");
    QStringList keys;
    keys.append(key);
    co_await FontLibrary::shared().prepare(std::move(keys));
    // The model may have gone during the wait, which clears the pointer.
    if (!self) co_return;
    // The title's font may have been registered meanwhile.
    Q_EMIT self->headerChanged();
}

QCoro::Task<void> DeviceGalleryViewModel::refreshLoop(QPointer<DeviceGalleryViewModel> self,
                                                      std::shared_ptr<TaskCancellation> stop) {
    while (self && !stop->isCancelled()) {
        // Waits first, because appear() has already started a load. The next wait begins only
        // after a refresh has finished, so the loop's passes never overlap and a slow answer
        // stretches the interval.
        co_await stop->sleepFor(self->m_dependencies.refreshInterval);
        if (!self || stop->isCancelled()) co_return;
        co_await runRefresh(self);
    }
}

// --- The exit road and the layers

void DeviceGalleryViewModel::setLayers(bool prompt, bool menu, bool settingsSheet) {
    // The three layers change together under one signal, so moving from the prompt to the menu
    // never shows a moment with neither.
    if (m_showExitPrompt == prompt && m_showStationMenu == menu && m_showStationSettings == settingsSheet) return;
    m_showExitPrompt = prompt;
    m_showStationMenu = menu;
    m_showStationSettings = settingsSheet;
    Q_EMIT layersChanged();
}

void DeviceGalleryViewModel::setShowAttract(bool shown) {
    if (m_showAttract == shown) return;
    m_showAttract = shown;
    Q_EMIT layersChanged();
}

bool DeviceGalleryViewModel::showsPrinterBanner() const {
    // Without settings, printing counts as enabled.
    return m_stationMode && (!m_settings || m_settings->printingEnabled()) && !m_showAttract;
}

void DeviceGalleryViewModel::touch() { m_lastTouch = now(); }

void DeviceGalleryViewModel::selectTile(int row) {
    // The same filter that fills the tiles is run again, so a row number means the same capture
    // here; rows outside the list are ignored.
    const QList<EventMedia> shown = items();
    if (row < 0 || row >= shown.size()) return;
    // Kept as a copy, so a refresh that replaces the list leaves the open capture alone.
    m_selected = shown[row];
    MediaPreviewOverlayModel::Dependencies deps;
    deps.client = m_dependencies.client;
    deps.uploadQueue = m_dependencies.uploadQueue;
    deps.deviceToken = m_dependencies.deviceToken;
    // The new preview is announced before the old one is released, so bindings have moved on by
    // the time it is deleted.
    MediaPreviewOverlayModel* old = m_preview;
    m_preview = new MediaPreviewOverlayModel(*m_selected, m_settings, m_stationCode, std::move(deps), this);
    Q_EMIT selectionChanged();
    if (old) old->deleteLater();
}

void DeviceGalleryViewModel::closePreview() {
    if (!m_selected) return;
    m_selected.reset();
    MediaPreviewOverlayModel* old = m_preview;
    m_preview = nullptr;
    Q_EMIT selectionChanged();
    // Its running actions hold it weakly; the fade-out still draws it.
    if (old) QTimer::singleShot(1000, old, &QObject::deleteLater);
}

void DeviceGalleryViewModel::openExitPrompt() {
    if (!m_stationMode) return;
    setLayers(true, m_showStationMenu, m_showStationSettings);
}

void DeviceGalleryViewModel::cancelExitPrompt() { setLayers(false, m_showStationMenu, m_showStationSettings); }

void DeviceGalleryViewModel::passcodeAccepted() {
    if (!m_showExitPrompt) return;
    // With a station code, the passcode leads to the menu, where settings or exit is chosen;
    // without one, it leads straight out.
    if (m_stationCode) {
        setLayers(false, true, m_showStationSettings);
        return;
    }
    // The prompt is closed before the signal, so the owner's handler finds the layer state already
    // settled.
    setLayers(false, m_showStationMenu, m_showStationSettings);
    Q_EMIT exitRequested();
}

void DeviceGalleryViewModel::chooseStationSettings() {
    if (!m_showStationMenu) return;
    setLayers(m_showExitPrompt, false, true);
}

void DeviceGalleryViewModel::chooseExit() {
    if (!m_showStationMenu) return;
    setLayers(m_showExitPrompt, false, m_showStationSettings);
    Q_EMIT exitRequested();
}

void DeviceGalleryViewModel::cancelStationMenu() { setLayers(m_showExitPrompt, false, m_showStationSettings); }

void DeviceGalleryViewModel::closeStationSettings() {
    if (!m_showStationSettings) return;
    // The guard above makes sure that the owner hears of a closed sheet only if one was open.
    setLayers(m_showExitPrompt, m_showStationMenu, false);
    Q_EMIT stationSettingsClosed();
}

void DeviceGalleryViewModel::dismissAttract() {
    // Without a new touch time, the next idle tick would bring the attract screen straight back.
    m_lastTouch = now();
    setShowAttract(false);
}

void DeviceGalleryViewModel::close() { Q_EMIT closeRequested(); }

void DeviceGalleryViewModel::checkIdle() {
    // An open preview or passcode prompt holds the attract screen back.
    if (!m_stationMode || m_showAttract || m_selected || m_showExitPrompt) return;
    // With the default limit, 30000 ms is not yet enough and 30001 ms is. As the check runs once
    // per tick, the screen can come up about a tick late.
    if (m_lastTouch.msecsTo(now()) > m_dependencies.idleLimit.count()) setShowAttract(true);
}

// --- Looks

QFont DeviceGalleryViewModel::titleFont() const {
    if (!m_stationMode) return Font::vorquilDisplay(30, Font::Weight::bold);
    const double size = m_settings ? double(m_settings->sharingStationNameSize()) : 30.0;
    // A size under one point draws at one point.
    const double points = std::max(1.0, size);
    const QString key = m_settings ? m_settings->sharingStationNameFont() : QStringLiteral("default");
    // "default" stands for the built-in Lexend; any other key is looked up in the font library.
    if (key == QLatin1String("default")) return Font::lexend(points, Font::Weight::bold);
    return FontLibrary::font(key, points, QFont::Bold);
}

QString DeviceGalleryViewModel::headerTitle() const {
    if (!m_stationMode) return QStringLiteral("Quick Gallery");
    // The station's name wins as soon as it is set, while the event title counts only when it is
    // not empty.
    if (m_settings && m_settings->sharingStationName()) return *m_settings->sharingStationName();
    if (m_settings && !m_settings->eventTitle().isEmpty()) return m_settings->eventTitle();
    return QStringLiteral("Sharing Station");
}

bool DeviceGalleryViewModel::showsHeaderTitle() const {
    // Only "logo" hides the title and only "text" hides the logo, so any other mode allows both.
    return !m_stationMode || !m_settings || m_settings->sharingStationHeaderMode() != QLatin1String("logo");
}

bool DeviceGalleryViewModel::showsHeaderLogo() const {
    if (!m_stationMode) return false;
    if (m_settings && m_settings->sharingStationHeaderMode() == QLatin1String("text")) return false;
    return !headerLogoURL().isEmpty();
}

QUrl DeviceGalleryViewModel::headerLogoURL() const { return attractLogoURL(); }

double DeviceGalleryViewModel::headerLogoHeight() const {
    // A negative size counts as 0.
    return m_settings ? double(std::max<qint64>(0, m_settings->sharingStationLogoSize())) : 70.0;
}

QColor DeviceGalleryViewModel::headerTitleColor() const {
    if (!m_stationMode) return Qt::white;
    return colorFromHex(m_settings ? m_settings->sharingStationNameColor() : QStringLiteral("#FFFFFF"));
}

QUrl DeviceGalleryViewModel::attractLogoURL() const {
    if (!m_settings || !m_settings->sharingStationLogoUrl()) return {};
    // An address that webURL turns down becomes an empty URL, which showsHeaderLogo() takes as no
    // logo.
    return webURL(*m_settings->sharingStationLogoUrl()).value_or(QUrl());
}

QUrl DeviceGalleryViewModel::backgroundURL() const {
    if (!m_stationMode || !m_settings || !m_settings->sharingStationBackgroundUrl()) return {};
    return webURL(*m_settings->sharingStationBackgroundUrl()).value_or(QUrl());
}

double DeviceGalleryViewModel::backgroundDim() const {
    const double percent = m_settings ? double(m_settings->sharingStationDimPercent()) : 60.0;
    // An opacity cannot go beyond fully clear or fully black.
    return std::clamp(percent / 100.0, 0.0, 1.0);
}

int DeviceGalleryViewModel::columnCount(double width) const {
    // N columns have only N - 1 gaps between them, so one gap is added to the free width and each
    // column then counts with a gap of its own. On a station 1024 wide: 1024 - 20 + 8 = 1012, and
    // 1012 / 238 = 4.25 gives 4 columns.
    const double free = width - 2 * gridPadding() + gridGap();
    // A width of 0, as before the first layout, or one that is not finite still gives one column,
    // so columnWidth() never divides by zero.
    if (!std::isfinite(free) || free <= 0) return 1;
    return std::max(1, int(std::floor(free / (minimumColumnWidth() + gridGap()))));
}

double DeviceGalleryViewModel::columnWidth(double width) const {
    const int n = columnCount(width);
    // Shares out what the padding and gaps leave: (1024 - 20 - 24) / 4 = 245 on a station. Too
    // small a width gives 0 instead of a negative size.
    return std::max(0.0, (width - 2 * gridPadding() - (n - 1) * gridGap()) / n);
}

double DeviceGalleryViewModel::tileSide(double width) const {
    return m_stationMode ? columnWidth(width) : 150.0;
}

double DeviceGalleryViewModel::pulseProgress(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    double phase = std::fmod(seconds, pulsePeriod) / pulsePeriod;
    // fmod keeps the sign of its input, so a time before zero is moved into the 0 to 1 range: -0.4
    // s gives -0.25, then 0.75.
    if (phase < 0) phase += 1;
    // Fast at first and slowing towards 1: at 2.0 s the phase is 0.25 and the result 0.4375, and
    // half way through a pulse it is already 0.75.
    return 1 - (1 - phase) * (1 - phase);
}
