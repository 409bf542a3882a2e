/*
 * Turns the session's settings and open state into what the start screen binds: the screen to
 * draw, the capture buttons, fonts, colours, layout and the gallery button's face. Most getters
 * read the settings afresh at each call; the button list, gallery face, selection and held start
 * are stored. A settings signal other than the title's leads to refresh(), which rebuilds the list
 * and announces the change. A press goes through tap(), waits in m_pendingStart while a disclaimer
 * is on, and reaches the session in runStart(). Without a view model the getters answer from
 * default settings and a press starts nothing.
 */
#include "WelcomeOverlayModel.h"

#include "Booth/BoothViewModel.h"
#include "Core/DebugLog.h"
#include "Core/HexColor.h"
#include "Core/OwnNotifySignals.h"
#include "Core/WebURL.h"
#include "Guest/BoothGate.h"
#include "Guest/CaptureRowListModel.h"
#include "Guest/GalleryFace.h"
#include "Media/AIWarmupState.h"
#include "Media/FontLibrary.h"
#include "Service/UploadQueue.h"
#include "UI/Font.h"

#include <QCoro/QCoroTask>
#include <QQmlEngine>

#include <algorithm>

namespace {

// (line icon, text glyph) of a mode's disc.
std::pair<QString, QString> modeGlyph(CaptureMode mode) {
    // Each mode fills one half of the pair and leaves the other empty, so a disc carries either an
    // icon or text. A value outside the enumerators falls through to the empty pair after the
    // switch.
    switch (mode) {
    case CaptureMode::photo: return {QStringLiteral("camera"), {}};
    case CaptureMode::gif: return {{}, QStringLiteral("GIF")};
    case CaptureMode::slowMo360: return {{}, QStringLiteral("360")};
    case CaptureMode::boomerang: return {QStringLiteral("boomerang"), {}};
    case CaptureMode::video: return {QStringLiteral("play"), {}};
    case CaptureMode::aiCards: return {QStringLiteral("spark"), {}};
    }
    return {};
}

// Percent to factor, held between 0.6 and 1.6: 30 gives 0.6, 100 gives 1.0 and 250 gives 1.6. The
// disc sizes, the custom placement and the glass band all go through here, so they stay in step.
double clampedButtonScale(qint64 percent) { return double(std::clamp<qint64>(percent, 60, 160)) / 100.0; }

// Built on first use and never deleted, so references to it stay valid even while static objects
// are destroyed at exit.
const BoothSettings& welcomeDefaultSettings() {
    static const BoothSettings* settings = new BoothSettings;
    return *settings;
}

}  // namespace

// The mode is ignored when `ai` is set. This key ties an item to its button entry, its
// customization and its saved position.
QString CaptureRowItem::key() const { return ai ? QStringLiteral("ai") : rawValue(mode); }

StartButtonSizes StartButtonSizes::forScale(qint64 percent) {
    const double s = clampedButtonScale(percent);
    // Values are matched to the fields by position, so their order matters. The two fractions are
    // taken of the 130 size: at 50 percent the factor is clamped to 0.6, which makes the first
    // three sizes 96, 88.8 and 78 and the fractions 31.2 and 20.28.
    return {s, 160 * s, 148 * s, 130 * s, 0.4 * 130 * s, 0.26 * 130 * s, 16 * s, 210 * s, 68 * s};
}

WelcomeOverlayModel::WelcomeOverlayModel(QObject* parent)
    : QObject(parent), m_buttons(new CaptureRowListModel(this)) {
    connect(&AIWarmupState::shared(), &AIWarmupState::isPreparingChanged, this, &WelcomeOverlayModel::warmupChanged);
    connect(&UploadQueue::shared(), &UploadQueue::itemsChanged, this, &WelcomeOverlayModel::refreshGalleryFace);
    connect(&FontLibrary::shared(), &FontLibrary::revisionChanged, this, &WelcomeOverlayModel::changed);
    // Fills the button list and gallery face from the default settings, so the screen has content
    // before a view model is set. It needs m_buttons, which the initialiser list has already made.
    refresh();
}

WelcomeOverlayModel::~WelcomeOverlayModel() = default;

void WelcomeOverlayModel::classBegin() {
    // Before any face of this screen is asked for.
    if (QQmlEngine* engine = qmlEngine(this)) GalleryFace::installOn(*engine);
}

void WelcomeOverlayModel::setViewModel(BoothViewModel* viewModel) {
    if (m_viewModel == viewModel) return;
    // The previous session is cut off before the pointer changes, so its later signals cannot
    // refresh this screen. The selection and held start go too, because they were choices made for
    // that session.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections)) disconnect(connection);
    m_connections.clear();
    m_viewModel = viewModel;
    m_selectedRowItem.reset();
    m_pendingStart.reset();
    connectViewModel();
    Q_EMIT viewModelChanged();
    Q_EMIT pendingStartChanged();
    refresh();
}

void WelcomeOverlayModel::connectViewModel() {
    if (!m_viewModel) return;
    BoothViewModel* model = m_viewModel;
    const auto again = [this] { refresh(); };
    // A title edit redraws the title alone; any other setting may change the
    // screen, the buttons or their faces, so all of it is read again.
    if (const BoothSettings* settings = model->settings()) {
        // Looked up by its signature text. Should the name stop matching, the index is -1, no
        // signal equals it, and a title edit simply takes the full refresh().
        const int titleSignal = settings->metaObject()->indexOfSignal("eventTitleChanged()");
        // The lookup finds refresh() only while it is declared as a slot with no arguments;
        // otherwise the method is invalid and the connections to it fail.
        const QMetaMethod readAgain = staticMetaObject.method(staticMetaObject.indexOfSlot("refresh()"));
        const QMetaMethod retitle = staticMetaObject.method(staticMetaObject.indexOfSignal("titleChanged()"));
        for (const QMetaMethod& changed : ownNotifySignals(*settings->metaObject()))
            m_connections << connect(settings, changed, this,
                                     changed.methodIndex() == titleSignal ? retitle : readAgain);
    }
    m_connections << connect(model, &BoothViewModel::isBoothOpenChanged, this, again)
                  << connect(model, &BoothViewModel::isAccessWindowExpiredChanged, this, again)
                  << connect(model, &BoothViewModel::isAccessWindowNotStartedChanged, this, again)
                  << connect(model, &QObject::destroyed, this, [this] {
                         // A start held for the disclaimer belonged to the session that is going
                         // away, so a later accept() must find nothing to run.
                         m_pendingStart.reset();
                         Q_EMIT viewModelChanged();
                         Q_EMIT pendingStartChanged();
                         refresh();
                     });
}

BoothSettings* WelcomeOverlayModel::settings() const { return m_viewModel ? m_viewModel->settings() : nullptr; }

void WelcomeOverlayModel::refresh() {
    // A full rebuild from the current settings, so it can be called at any time and in any number;
    // nothing is carried over from the previous list.
    const BoothSettings& s = settings() ? *settings() : welcomeDefaultSettings();
    const QList<CaptureMode> modes = orderedModes(s);
    QList<CaptureRowEntry> entries;
    for (CaptureMode mode : modes) {
        CaptureRowEntry entry;
        entry.key = rawValue(mode);
        QString label = ::title(mode);   // the default label is the mode's title
        const std::optional<RemoteCaptureButtonCustomization> custom = customization(entry.key);
        // A custom label that is present but empty counts as none, which keeps the mode's title on
        // the button.
        if (custom && custom->label && !custom->label->isEmpty()) label = *custom->label;
        entry.label = label.toUpper();
        std::tie(entry.iconName, entry.glyphText) = modeGlyph(mode);
        // An address that webURL() turns down leaves imageSource empty, while the icon or glyph
        // set above stays in the entry either way.
        if (custom && custom->imageUrl)
            if (const std::optional<QUrl> url = webURL(*custom->imageUrl)) entry.imageSource = *url;
        entries.append(entry);
    }
    // Appended after all the modes, so its index is the last one. The view's index into this list
    // is also what placedCenter() spreads the buttons by.
    if (aiPhotoOffered(s))
        entries.append({QStringLiteral("ai"), QStringLiteral("AI PHOTO"), QStringLiteral("spark"), {}, {}});
    m_buttons->setEntries(entries);
    refreshGalleryFace();
    Q_EMIT changed();
    Q_EMIT titleChanged();
    Q_EMIT selectionChanged();
}

// --- rules --------------------------------------------------------------------------------

WelcomeOverlayModel::Screen WelcomeOverlayModel::chooseScreen(bool isAccessWindowExpired, bool isAccessWindowNotStarted,
                                                              const std::optional<QDateTime>& assignedWindowStart,
                                                              bool isBoothOpen, bool eventAutoStartEnabled,
                                                              bool hasManualBoothOverride,
                                                              const std::optional<QDateTime>& eventDate) {
    // The access window is judged before the opening state: an expired or not yet started window
    // hides the booth even when it is open.
    switch (boothGateScreen(isAccessWindowExpired, isAccessWindowNotStarted, assignedWindowStart)) {
    case BoothGateScreen::accessWindowExpired: return Screen::accessWindowExpired;
    case BoothGateScreen::eventNotStarted: return Screen::eventNotStarted;
    case BoothGateScreen::none: break;
    }
    // All four conditions are needed. A closed booth with auto start but no event date, or with a
    // manual override, falls through to standby.
    if (!isBoothOpen && eventAutoStartEnabled && !hasManualBoothOverride && eventDate) return Screen::operatingHours;
    if (isBoothOpen) return Screen::open;
    return Screen::standby;
}

QList<CaptureMode> WelcomeOverlayModel::orderedModes(const BoothSettings& settings) {
    const QString& boothType = settings.boothType();
    // A booth of this type offers its single mode whatever captureModes holds, even when that is
    // empty.
    if (boothType == QLatin1String("360")) return {CaptureMode::slowMo360};
    const bool slowMoBooth = boothType == QLatin1String("DSLR") || boothType == QLatin1String("Mirror");
    QList<CaptureMode> modes;
    // Walks the vocabulary rather than the settings, so the buttons keep the vocabulary's order
    // and a mode listed twice in the settings still appears once.
    for (CaptureMode mode : Vocabulary<CaptureMode>::cases) {
        if (!settings.captureModes().contains(mode)) continue;
        if (mode == CaptureMode::slowMo360 && !slowMoBooth) continue;
        // The cards need a prompt to start from, so without prompts the mode is left out even when
        // enabled.
        if (mode == CaptureMode::aiCards && settings.remoteAiPrompts().isEmpty()) continue;
        modes.append(mode);
    }
    return modes;
}

bool WelcomeOverlayModel::aiPhotoOffered(const BoothSettings& settings) {
    // Depends on the photo mode being enabled in the settings, not on orderedModes(); a booth of
    // type "360" can therefore offer it beside its one mode.
    return settings.captureModes().contains(CaptureMode::photo) && settings.aiAvailable();
}

QString WelcomeOverlayModel::normalisedRowPosition(const QString& position) {
    if (position == QLatin1String("top") || position == QLatin1String("left") || position == QLatin1String("right"))
        return position;
    // Unknown and empty values become "bottom", so callers have four positions to handle.
    return QStringLiteral("bottom");
}

QPointF WelcomeOverlayModel::customPlaced(const BoothSettings& settings, const QString& key, int index, int total,
                                          QSizeF size) {
    // The result is the button's centre as fractions of the area, not pixels. A saved position
    // wins over the defaults and is returned as it is, without the clamping used below.
    const auto saved = settings.startScreenButtonPositions().constFind(key);
    if (saved != settings.startScreenButtonPositions().constEnd()) return {saved->x, saved->y};
    if (key == QLatin1String("gallery")) return {0.92, 0.1};
    const double s = clampedButtonScale(settings.startScreenButtonIconScale()) * 100;
    double x = 0.5;
    if (size.width() > 0) {
        // Spreads the centres evenly around the middle, one disc plus a gap of 24 apart. At scale
        // 100 and width 1000 the step is 184, so three buttons land at 0.316, 0.5 and 0.684. With
        // seven, the first would be at -0.052 and is clamped to 0.05. A zero width skips the
        // division and leaves 0.5.
        x = ((s / 100 * 160 + 24) * (index - (total - 1) * 0.5)) / size.width() + 0.5;
        x = std::clamp(x, 0.05, 0.95);
    }
    return {x, 0.85};
}

std::pair<double, double> WelcomeOverlayModel::customGlassBand(const BoothSettings& settings, QSizeF size, int total,
                                                               bool hasAI) {
    Q_UNUSED(total);
    const double height = size.height();
    // The gallery button is not among these keys, so moving it does not stretch the band.
    QStringList keys;
    for (CaptureMode mode : orderedModes(settings)) keys << rawValue(mode);
    if (hasAI) keys << QStringLiteral("ai");
    const double s = clampedButtonScale(settings.startScreenButtonIconScale());
    // Half the height reserved around a button's centre; at scale 1.0 this is (148 + 46) / 2 + 14
    // = 111.
    const double half = (148 * s + 46) * 0.5 + 14;
    double lo = 0.85;
    double hi = 0.85;
    bool first = true;
    for (const QString& key : keys) {
        const auto saved = settings.startScreenButtonPositions().constFind(key);
        const double y = saved != settings.startScreenButtonPositions().constEnd() ? saved->y : 0.85;
        // The first button replaces the 0.85 seed instead of being compared with it; otherwise
        // buttons all placed near the top would still pull the band down to 0.85. With no buttons
        // the seed stands.
        lo = first ? y : std::min(lo, y);
        hi = first ? y : std::max(hi, y);
        first = false;
    }
    const double top = lo * height - half;
    const double bottom = hi * height + half;
    // The band is extended to the edge its middle is nearer to, the bottom on a tie. At height
    // 1000 and scale 1.0, buttons at 0.85 span 739 to 961 and give 739 to 1000; buttons at 0.1
    // span -11 to 211 and give 0 to 211.
    if ((top + bottom) / 2 >= height / 2) return {top, height};
    return {0, bottom};
}

QString WelcomeOverlayModel::modeListText(const QList<CaptureMode>& modes) {
    QStringList quoted;
    for (CaptureMode mode : modes) quoted << u'"' + rawValue(mode) + u'"';
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

QString WelcomeOverlayModel::appearedLogLine(const BoothSettings& settings) {
    QList<CaptureMode> enabled;
    for (CaptureMode mode : Vocabulary<CaptureMode>::cases)
        if (settings.captureModes().contains(mode)) enabled << mode;
    return QStringLiteral("DEBUG: WelcomeOverlay appeared, settings.captureModes=") + modeListText(enabled) +
           QStringLiteral(", orderedModes=") + modeListText(orderedModes(settings));
}

// --- what the view binds ---------------------------------------------------------------------

QString WelcomeOverlayModel::screen() const {
    // No session means no gate or opening state to judge, so the screen shows as open with the
    // default settings.
    if (!m_viewModel) return QStringLiteral("open");
    const BoothSettings& s = *m_viewModel->settings();
    switch (chooseScreen(m_viewModel->isAccessWindowExpired(), m_viewModel->isAccessWindowNotStarted(),
                         s.assignedWindowStart(), m_viewModel->isBoothOpen(), s.eventAutoStartEnabled(),
                         m_viewModel->hasManualBoothOverride(), s.eventDate())) {
    case Screen::accessWindowExpired: return QStringLiteral("accessWindowExpired");
    case Screen::eventNotStarted: return QStringLiteral("eventNotStarted");
    case Screen::operatingHours: return QStringLiteral("operatingHours");
    case Screen::open: return QStringLiteral("open");
    case Screen::standby: return QStringLiteral("standby");
    }
    return QStringLiteral("open");
}

QDateTime WelcomeOverlayModel::assignedWindowStart() const {
    return settings() ? settings()->assignedWindowStart().value_or(QDateTime()) : QDateTime();
}

// Declares the local `s` in each getter that follows, bound to the session's settings or to the
// defaults. It is a reference taken anew at every call, so a getter never answers from a replaced
// session.
#define VQ_WELCOME_SETTINGS const BoothSettings& s = settings() ? *settings() : welcomeDefaultSettings()

bool WelcomeOverlayModel::messageHidden() const {
    VQ_WELCOME_SETTINGS;
    return s.startMessageHidden();
}

QString WelcomeOverlayModel::title() const {
    VQ_WELCOME_SETTINGS;
    return s.eventTitle();
}

QFont WelcomeOverlayModel::titleFont() const {
    VQ_WELCOME_SETTINGS;
    const double size = BoothSettings::startTitleFontSizeValue(s.startTitleFontSize());
    const QString& family = s.startTitleFontFamily();
    // Both an empty family and "system" lead to Lexend here, unlike labelFont(), which hands
    // "system" on to the font library.
    QFont font = !family.isEmpty() && family != QLatin1String("system")
                     ? FontLibrary::font(family, size, QFont::ExtraBold)
                     : Font::lexend(size, Font::Weight::bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1.6);
    return font;
}

QColor WelcomeOverlayModel::titleColor() const {
    VQ_WELCOME_SETTINGS;
    return colorFromHex(s.titleColorHex());
}

QString WelcomeOverlayModel::subtitle() const {
    VQ_WELCOME_SETTINGS;
    return s.eventSubtitle();
}

QFont WelcomeOverlayModel::subtitleFont() const {
    VQ_WELCOME_SETTINGS;
    return Font::system(22, Font::Weight::medium, design(s.subtitleFont()));
}

QColor WelcomeOverlayModel::subtitleColor() const {
    VQ_WELCOME_SETTINGS;
    QColor color = colorFromHex(s.subtitleColorHex());
    color.setAlphaF(0.85);
    return color;
}

QString WelcomeOverlayModel::backgroundKind() const {
    VQ_WELCOME_SETTINGS;
    // Image mode without a usable address gives "none"; it does not fall back to the background
    // colour.
    if (s.startScreenBackgroundMode() == QLatin1String("image"))
        return backgroundImage().isEmpty() ? QStringLiteral("none") : QStringLiteral("image");
    if (s.startScreenBackgroundMode() == QLatin1String("color")) return QStringLiteral("color");
    return QStringLiteral("none");
}

QUrl WelcomeOverlayModel::backgroundImage() const {
    VQ_WELCOME_SETTINGS;
    if (!s.startScreenImageUrl()) return {};
    return webURL(*s.startScreenImageUrl()).value_or(QUrl());
}

bool WelcomeOverlayModel::backgroundContain() const {
    VQ_WELCOME_SETTINGS;
    return s.startScreenImageFit() == QLatin1String("contain");
}

QColor WelcomeOverlayModel::backgroundColor() const {
    VQ_WELCOME_SETTINGS;
    QColor color = colorFromHex(s.backgroundStartColorHex());
    // Replaces whatever alpha the parsed colour had, so the tint's strength is fixed and only its
    // hue comes from the settings.
    color.setAlphaF(0.55);
    return color;
}

QString WelcomeOverlayModel::rowPosition() const {
    VQ_WELCOME_SETTINGS;
    return normalisedRowPosition(s.startScreenButtonsPosition());
}

bool WelcomeOverlayModel::rowIsVertical() const {
    const QString position = rowPosition();
    return position == QLatin1String("left") || position == QLatin1String("right");
}

bool WelcomeOverlayModel::customLayout() const {
    VQ_WELCOME_SETTINGS;
    return s.startScreenButtonsCustomLayout();
}

bool WelcomeOverlayModel::buttonsGlass() const {
    VQ_WELCOME_SETTINGS;
    return s.startScreenButtonsGlass();
}

bool WelcomeOverlayModel::galleryClusterLeading() const {
    VQ_WELCOME_SETTINGS;
    return s.startScreenButtonsPosition() == QLatin1String("right");
}

StartButtonSizes WelcomeOverlayModel::sizes() const {
    VQ_WELCOME_SETTINGS;
    return StartButtonSizes::forScale(s.startScreenButtonIconScale());
}

QColor WelcomeOverlayModel::discColor() const {
    VQ_WELCOME_SETTINGS;
    return s.customizeButtonsEnabled() ? colorFromHex(s.primaryColorHex()) : QColor(Qt::white);
}

QColor WelcomeOverlayModel::glyphColor() const {
    VQ_WELCOME_SETTINGS;
    return colorFromHex(s.customizeButtonsEnabled() ? s.buttonIconColorHex() : QStringLiteral("#0A0A0A"));
}

QColor WelcomeOverlayModel::labelColor() const {
    VQ_WELCOME_SETTINGS;
    return s.customizeButtonsEnabled() ? colorFromHex(s.captureButtonLabelColorHex()) : QColor(Qt::white);
}

QFont WelcomeOverlayModel::labelFont() const {
    VQ_WELCOME_SETTINGS;
    // With customization off, the saved font family is ignored just as the saved disc, glyph and
    // label colours are in the getters above.
    const QString key = s.customizeButtonsEnabled() ? s.captureButtonFontFamily() : QStringLiteral("system");
    QFont font = FontLibrary::font(key, sizes().label, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return font;
}

QFont WelcomeOverlayModel::textGlyphFont() const { return Font::lexend(sizes().textGlyph, Font::Weight::bold); }

// Counts the AI photo button too, so one mode plus that button already makes two.
bool WelcomeOverlayModel::rowHasMultipleButtons() const { return m_buttons->rowCount() >= 2; }

QString WelcomeOverlayModel::ringKey() const {
    if (m_selectedRowItem) return m_selectedRowItem->key();
    VQ_WELCOME_SETTINGS;
    const QList<CaptureMode> modes = orderedModes(s);
    // Before any selection a lone mode is ringed by itself. The AI photo button is not counted
    // here, so one mode beside it still gets the ring; with several modes the key is empty.
    return modes.size() == 1 ? rawValue(modes.first()) : QString();
}

int WelcomeOverlayModel::ringIndex() const {
    const QString key = ringKey();
    const QList<CaptureRowEntry>& entries = m_buttons->entries();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).key == key) return i;
    // Reached when nothing is ringed, and also when the selected button is no longer offered,
    // because refresh() rebuilds the list without clearing the selection.
    return -1;
}

bool WelcomeOverlayModel::galleryShown() const {
    VQ_WELCOME_SETTINGS;
    return s.galleryButtonMode() != QLatin1String("none");
}

QString WelcomeOverlayModel::galleryFaceKind() const { return m_galleryFaceKind; }
QUrl WelcomeOverlayModel::galleryFaceSource() const { return m_galleryFaceSource; }

void WelcomeOverlayModel::refreshGalleryFace() {
    VQ_WELCOME_SETTINGS;
    QString kind = QStringLiteral("icon");
    QUrl source;
    const std::optional<RemoteCaptureButtonCustomization> custom = customization(QStringLiteral("gallery"));
    const std::optional<QUrl> customImage = custom && custom->imageUrl ? webURL(*custom->imageUrl) : std::nullopt;
    // A custom image comes first, then the newest local capture for this event, then the plain
    // icon. A custom address that webURL() rejects counts as absent and lets the capture through.
    if (customImage) {
        kind = QStringLiteral("custom");
        source = *customImage;
    } else if (const BoothMedia* latest = GalleryFace::latestLocalCapture(UploadQueue::shared().items(), s.eventServerID())) {
        kind = QStringLiteral("capture");
        const std::optional<QUrl> served = latest->serverMediaURL ? webURL(*latest->serverMediaURL) : std::nullopt;
        // The served copy is preferred; the local file stands in while the capture has no usable
        // server address.
        source = served ? *served : GalleryFace::localFaceSource(*latest);
    }
    // Runs on every upload queue change, so an unchanged face stops here and the view is not told
    // to load it again.
    if (kind == m_galleryFaceKind && source == m_galleryFaceSource) return;
    m_galleryFaceKind = kind;
    m_galleryFaceSource = source;
    Q_EMIT galleryFaceChanged();
}

bool WelcomeOverlayModel::warmupPreparing() const { return AIWarmupState::shared().isPreparing(); }

#undef VQ_WELCOME_SETTINGS

std::optional<RemoteCaptureButtonCustomization> WelcomeOverlayModel::customization(const QString& key) const {
    const BoothSettings* s = settings();
    // The switch hides every saved customization at once, so labels, images and the gallery face
    // return to their defaults without the saved entries being removed.
    if (!s || !s->customizeButtonsEnabled()) return std::nullopt;
    const auto found = s->captureButtonCustomizations().constFind(key);
    if (found == s->captureButtonCustomizations().constEnd()) return std::nullopt;
    return *found;
}

QPointF WelcomeOverlayModel::placedCenter(const QString& key, int index, double width, double height) const {
    const BoothSettings& s = settings() ? *settings() : welcomeDefaultSettings();
    const QPointF p = customPlaced(s, key, index, m_buttons->rowCount(), QSizeF(width, height));
    // Turns the fractions into pixels: x 0.684 in a width of 1000 is 684.
    return {width * p.x(), height * p.y()};
}

QPointF WelcomeOverlayModel::glassBand(double width, double height) const {
    const BoothSettings& s = settings() ? *settings() : welcomeDefaultSettings();
    const bool hasAI = aiPhotoOffered(s);
    const auto [top, bottom] = customGlassBand(s, QSizeF(width, height), m_buttons->rowCount(), hasAI);
    // The point carries a top edge and a height, not a position: a band from 739 to 1000 becomes
    // (739, 261). The height is held at zero or more for saved positions that put the band outside
    // the area.
    return {top, std::max(bottom - top, 0.0)};
}

// --- what the view calls -------------------------------------------------------------------

void WelcomeOverlayModel::appear() {
    const BoothSettings* s = settings();
    if (!s) return;
    DebugLog::log(appearedLogLine(*s));
    const QList<CaptureMode> modes = orderedModes(*s);
    // Preselects the first mode only when nothing is selected, so a choice made earlier survives
    // the screen appearing again.
    if (!m_selectedRowItem && !modes.isEmpty()) setSelected(CaptureRowItem::forMode(modes.first()));
    // The font task: the title's and the labels' keys, in that order.
    FontLibrary::shared().prepare({s->startTitleFontFamily(), s->captureButtonFontFamily()});
}

void WelcomeOverlayModel::setSelected(const std::optional<CaptureRowItem>& item) {
    if (m_selectedRowItem == item) return;
    m_selectedRowItem = item;
    Q_EMIT selectionChanged();
}

void WelcomeOverlayModel::tap(const QString& key) {
    const BoothSettings* s = settings();
    if (!s) return;
    CaptureRowItem item = CaptureRowItem::forAi();
    if (key != QLatin1String("ai")) {
        const std::optional<CaptureMode> mode = fromRaw<CaptureMode>(key);
        // An unknown key ends here, before the selection or a held start is touched.
        if (!mode) return;
        item = CaptureRowItem::forMode(*mode);
        QList<CaptureMode> enabled;
        for (CaptureMode m : Vocabulary<CaptureMode>::cases)
            if (s->captureModes().contains(m)) enabled << m;
        DebugLog::log(QStringLiteral("DEBUG: WelcomeOverlay tapped mode=") + key + QStringLiteral(", enabled modes=") +
                      modeListText(enabled));
    }
    setSelected(item);
    // The choice is parked until accept() runs it or decline() drops it. A second tap in the
    // meantime replaces the held item, and the selection is already set either way.
    if (s->disclaimerEnabled()) {
        m_pendingStart = item;
        Q_EMIT pendingStartChanged();
        return;
    }
    runStart(item);
}

void WelcomeOverlayModel::accept() {
    if (!m_pendingStart) return;
    // Copied out before the reset destroys the held value. Clearing it before runStart() means a
    // second accept() finds nothing and cannot start the session twice.
    const CaptureRowItem item = *m_pendingStart;
    m_pendingStart.reset();
    Q_EMIT pendingStartChanged();
    runStart(item);
}

void WelcomeOverlayModel::decline() {
    if (!m_pendingStart) return;
    m_pendingStart.reset();
    Q_EMIT pendingStartChanged();
}

void WelcomeOverlayModel::runStart(const CaptureRowItem& item) {
    BoothViewModel* model = m_viewModel;
    if (!model) return;
    const BoothSettings& s = *model->settings();
    const QList<RemoteAiPrompt>& prompts = s.remoteAiPrompts();
    if (item.ai) {
        // Set explicitly, so a true left by an earlier cards start does not carry over into this
        // AI photo. The flag is set before the stage or capture changes in both AI branches.
        model->setPendingAiCardsCapture(false);
        // Exactly one prompt leaves nothing to choose and starts at once; several, or none, lead
        // to the choosing stage.
        if (prompts.size() == 1) model->startAiCapture(prompts.first());
        else model->setStage(BoothStage::chooseAiTemplate);
        return;
    }
    switch (item.mode) {
    case CaptureMode::aiCards:
        model->setPendingAiCardsCapture(true);
        if (prompts.size() == 1) model->startAiCapture(prompts.first());
        else model->setStage(BoothStage::chooseAiTemplate);
        return;
    case CaptureMode::photo:
        // With no template or just one the capture starts directly; the choosing stage is entered
        // from two upwards.
        if (s.remoteTemplates().size() >= 2) model->setStage(BoothStage::chooseTemplate);
        else model->start(CaptureMode::photo, false);
        return;
    case CaptureMode::gif:
    case CaptureMode::slowMo360:
    case CaptureMode::boomerang:
    case CaptureMode::video: model->start(item.mode, false); return;
    }
}
