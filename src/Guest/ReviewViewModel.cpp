/*
 * Drives the review of a finished capture: optionally a timed look at the photo and an attendant
 * clip, then the review itself, which accepts the result by itself when its time runs out. One
 * timer carries the photo and clip phases, another the automatic accept. Guest actions go through
 * decide(), which stops the automatic accept and takes the single decision. Card sizes are
 * computed on demand from the controller's media and settings, and the backdrop is made once on a
 * worker thread.
 */
#include "Guest/ReviewViewModel.h"

#include "Booth/BoothViewModel.h"
#include "Media/ReviewBackdrop.h"
#include "Model/BoothSettings.h"
#include "UI/Font.h"

#include <QFontMetricsF>

#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>

namespace {

// A span QTimer can hold: negative spans start at once, overlong ones wait
// as long as a timer can.
std::chrono::milliseconds reviewTimerSpan(std::chrono::milliseconds span) {
    return std::clamp(span, std::chrono::milliseconds(0),
                      std::chrono::milliseconds(std::numeric_limits<int>::max()));
}

QTimer* reviewSingleShot(QObject* parent) {
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    return timer;
}

}  // namespace

ReviewViewModel::ReviewViewModel(QObject* parent)
    : VaClipScreenModel(parent),
      m_autoAdvance(reviewSingleShot(this)),
      m_phaseTimer(reviewSingleShot(this)),
      m_progressTurn(reviewSingleShot(this)),
      m_shots(new ShotSlotListModel(this)) {
    // An interval of 0 fires on the next turn of the event loop.
    m_progressTurn->setInterval(0);
    // The phase at the moment of firing decides what the timeout means; in the review phase it
    // does nothing.
    connect(m_phaseTimer, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::photo)
            startClipPhase();
        else if (m_phase == Phase::clip)
            finishClipPhase();
    });
    connect(m_autoAdvance, &QTimer::timeout, this, [this] {
        // The controller may have left the review stage while the timer ran. takeDecision() comes
        // last, so a failed test before it does not use up the decision.
        if (!m_viewModel || m_viewModel->stage() != BoothStage::review || !takeDecision()) return;
        Q_EMIT acceptCalled();
        m_viewModel->acceptPhoto();
    });
    // The bar fills from a freshly drawn 0, one turn after the reset.
    connect(m_progressTurn, &QTimer::timeout, this, [this] {
        m_progressAnimated = true;
        m_progress = 1;
        Q_EMIT progressChanged();
    });
    connect(this, &VaClipScreenModel::clipChanged, this, &ReviewViewModel::phaseChanged);
}

ReviewViewModel::~ReviewViewModel() { disappear(); }

void ReviewViewModel::viewModelReplaced(BoothViewModel* previous) {
    Q_UNUSED(previous);
    if (BoothViewModel* controller = m_viewModel) {
        // Media may arrive after the view has appeared, so the backdrop is tried again here.
        connect(controller, &BoothViewModel::capturedMediaChanged, this, [this] {
            Q_EMIT mediaChanged();
            Q_EMIT layoutChanged();
            makeBackdropIfReady();
        });
        connect(controller, &BoothViewModel::capturedShotsPreviewChanged, this, &ReviewViewModel::refreshShots);
        // Whether a retake is possible decides if the shots row shows, which changes both the
        // controls and the card's height.
        connect(controller, &BoothViewModel::canRetakeChanged, this, &ReviewViewModel::refreshShots);
        connect(controller, &BoothViewModel::canRerollAiPhotoChanged, this, [this] {
            Q_EMIT controlsChanged();
            Q_EMIT layoutChanged();  // the reroll button takes height from the portrait card
        });
        connect(controller->settings(), &BoothSettings::screenOrientationChanged, this,
                &ReviewViewModel::layoutChanged);
    }
    // Also runs without a controller, and then empties the shot list.
    refreshShots();
    Q_EMIT mediaChanged();
    Q_EMIT layoutChanged();
}

void ReviewViewModel::appear() {
    // Without a controller the call does not count, so a later one can still start the screen.
    // After the first that counts, the rest do nothing.
    if (m_appeared || !m_viewModel) return;
    m_appeared = true;
    // Needs m_appeared, so it has to follow the line that sets it.
    makeBackdropIfReady();
    const BoothSettings& settings = *m_viewModel->settings();
    if (settings.virtualAttendantEnabled())
        pickClip(afterCaptureSlot, settings.vaAfterCaptureClips(), settings.vaAfterCaptureRandomize());
    // The attendant may be on without a clip to play, so hasClip() is asked after the pick.
    // Without a clip the review starts at once.
    if (settings.virtualAttendantEnabled() && hasClip()) {
        setPhase(Phase::photo);
        // The automatic accept is not started here; finishClipPhase() does that once the clip is
        // over.
        m_phaseTimer->start(photoPhaseSpan(settings.displayEachPhotoSeconds(), m_timing.second));
        return;
    }
    setPhase(Phase::review);
    startAutoAdvance();
}

std::chrono::milliseconds ReviewViewModel::photoPhaseSpan(qint64 displayEachPhotoSeconds,
                                                         std::chrono::milliseconds second) {
    // Settings below 3 give 2 seconds: 0 and 2 both wait 2, while 5 waits 5.
    const qint64 seconds = displayEachPhotoSeconds >= 3 ? displayEachPhotoSeconds : 2;
    // Counted in floating point: a huge setting waits as long as a timer can.
    const double span = std::min(double(seconds) * double(second.count()), double(std::numeric_limits<int>::max()));
    return reviewTimerSpan(std::chrono::milliseconds(qint64(span)));
}

// Stops the timers but leaves the phase and m_appeared as they are, so appear() does not start the
// sequence again. A backdrop already being made goes on.
void ReviewViewModel::disappear() {
    cancelAutoAdvance();
    cancelPhaseTimer();
    m_progressTurn->stop();
}

void ReviewViewModel::startClipPhase() {
    setPhase(Phase::clip);
    // An upper limit for the clip: when it runs out, the timer calls finishClipPhase().
    m_phaseTimer->start(reviewTimerSpan(m_timing.clipLimit));
}

void ReviewViewModel::finishClipPhase() {
    // A repeated or late call must not restart the automatic accept and its bar.
    if (m_phase != Phase::clip) return;
    cancelPhaseTimer();
    setPhase(Phase::review);
    startAutoAdvance();
}

void ReviewViewModel::startAutoAdvance() {
    // The reset to 0 is announced without animation and the fill follows one turn later. Setting
    // both in the same turn could leave the view with no 0 to start from.
    m_progressAnimated = false;
    m_progress = 0;
    Q_EMIT progressChanged();
    m_progressTurn->start();
    m_autoAdvance->start(reviewTimerSpan(m_timing.reviewDuration));
}

void ReviewViewModel::cancelAutoAdvance() { m_autoAdvance->stop(); }

void ReviewViewModel::cancelPhaseTimer() { m_phaseTimer->stop(); }

bool ReviewViewModel::isAutoAdvancePending() const { return m_autoAdvance->isActive(); }

bool ReviewViewModel::isPhaseTimerPending() const { return m_phaseTimer->isActive(); }

void ReviewViewModel::setPhase(Phase phase) {
    if (m_phase == phase) return;
    m_phase = phase;
    Q_EMIT phaseChanged();
    // showsShotsRow() depends on the phase, so the controls and the layout must be announced again
    // after the change.
    refreshShots();
}

// Common gate of the guest's actions. The automatic accept stops first, even if the action is then
// refused, as it is during the clip phase. takeDecision() is reached only when the other tests
// pass.
bool ReviewViewModel::decide() {
    cancelAutoAdvance();
    return m_viewModel && m_phase != Phase::clip && takeDecision();
}

void ReviewViewModel::accept() {
    if (!decide()) return;
    // Listeners hear of the accept before the controller acts on it.
    Q_EMIT acceptCalled();
    m_viewModel->acceptPhoto();
}

void ReviewViewModel::retake() {
    // Availability is asked before decide(), so a tap on an action that is not offered neither
    // stops the automatic accept nor uses up the decision. The two actions below follow the same
    // order.
    if (canRetake() && decide()) m_viewModel->retake();
}

void ReviewViewModel::reshootShot(int index) {
    if (showsShotsRow() && decide()) m_viewModel->reshootShot(index);
}

void ReviewViewModel::rerollAiPhoto() {
    if (canRerollAiPhoto() && decide()) m_viewModel->rerollAiPhoto();
}

// --- what the result is -----------------------------------------------------

bool ReviewViewModel::hasMedia() const { return m_viewModel && m_viewModel->capturedMedia().has_value(); }

QImage ReviewViewModel::backdropImage() const {
    if (!hasMedia()) return {};
    const MediaKind::Photo* photo = m_viewModel->capturedMedia()->kind().asPhoto();
    // A GIF or a video gives a null image, and makeBackdropIfReady() then starts nothing.
    return photo ? photo->image : QImage();
}

QImage ReviewViewModel::padSizeImage() const {
    if (!hasMedia()) return {};
    return m_viewModel->capturedMedia()->previewImage();
}

QUrl ReviewViewModel::cardVideoURL() const {
    if (!hasMedia()) return {};
    const MediaKind::Video* video = m_viewModel->capturedMedia()->kind().asVideo();
    // Only a local file is offered for playing; any other address gives an empty URL.
    return video && video->url.isLocalFile() ? video->url : QUrl();
}

QString ReviewViewModel::cardKind() const {
    if (hasCardVideo()) return QStringLiteral("video");
    // A GIF without data falls through to "photo".
    if (!cardGifData().isEmpty()) return QStringLiteral("gif");
    return QStringLiteral("photo");
}

QByteArray ReviewViewModel::cardGifData() const {
    if (!hasMedia()) return {};
    const MediaKind::Gif* gif = m_viewModel->capturedMedia()->kind().asGif();
    return gif ? gif->data : QByteArray();
}

QString ReviewViewModel::padTypeBadge() const {
    if (!hasMedia()) return {};
    const MediaKind& kind = m_viewModel->capturedMedia()->kind();
    if (kind.asGif()) return QStringLiteral("GIF");
    // Boomerangs are stored as videos, so the capture mode tells the two apart.
    if (kind.asVideo())
        return m_viewModel->activeCaptureMode() == CaptureMode::boomerang ? QStringLiteral("BOOMERANG")
                                                                           : QStringLiteral("VIDEO");
    return {};
}

QString ReviewViewModel::acceptLabelFor(CaptureMode mode) {
    switch (mode) {
    case CaptureMode::gif: return QStringLiteral("Use GIF");
    case CaptureMode::slowMo360:
    case CaptureMode::boomerang:
    case CaptureMode::video: return QStringLiteral("Use Video");
    case CaptureMode::photo:
    // Leaves the switch for the shared "Use Photo" below. With no default case, a compiler can
    // warn when a new mode is not handled.
    case CaptureMode::aiCards: break;
    }
    return QStringLiteral("Use Photo");
}

QString ReviewViewModel::acceptLabel() const {
    return acceptLabelFor(m_viewModel ? m_viewModel->activeCaptureMode() : CaptureMode::photo);
}

bool ReviewViewModel::canRetake() const { return m_viewModel && m_viewModel->canRetake(); }

bool ReviewViewModel::canRerollAiPhoto() const { return m_viewModel && m_viewModel->canRerollAiPhoto(); }

bool ReviewViewModel::showsShotsRow() const {
    // A single shot needs no row, since the retake button already covers it.
    return m_viewModel && m_phase == Phase::review && m_viewModel->activeCaptureMode() == CaptureMode::photo &&
           m_viewModel->capturedShotsPreview().size() >= 2 && m_viewModel->canRetake();
}

void ReviewViewModel::refreshShots() {
    const QList<QImage> previews = m_viewModel ? m_viewModel->capturedShotsPreview() : QList<QImage>();
    m_shots->setSlots(previews, previews.size());
    Q_EMIT controlsChanged();
    Q_EMIT layoutChanged();
}

// --- layout -------------------------------------------------------------------

bool ReviewViewModel::isPortrait() const {
    // Without a controller the layout is portrait.
    return !m_viewModel || m_viewModel->settings()->screenOrientation() == QStringLiteral("portrait");
}

namespace {

// Square and null images count as not wide.
bool reviewWiderThanTall(const QImage& image) { return image.width() > image.height(); }

}  // namespace

double ReviewViewModel::titleSize() const {
    if (isPortrait()) return 56;
    return reviewWiderThanTall(padSizeImage()) ? 54 : 62;
}

double ReviewViewModel::landscapeSpacing() const {
    if (showsShotsRow()) return 110;
    return reviewWiderThanTall(padSizeImage()) ? 70 : 90;
}

QSizeF ReviewViewModel::fitSize(QSizeF image, double maxWidth, double maxHeight) {
    // Written as a negation so that NaN sizes land here too. Without a usable image the card takes
    // the whole box.
    if (!(image.width() > 0 && image.height() > 0)) return QSizeF(maxWidth, maxHeight);
    // The smaller ratio keeps the whole image inside the box: 1600 × 1200 in 800 × 900 gives
    // min(0.5, 0.75) = 0.5, so 800 × 600. The scale may exceed 1, so small images are enlarged.
    const double scale = std::min(maxWidth / image.width(), maxHeight / image.height());
    return QSizeF(image.width() * scale, image.height() * scale);
}

QSizeF ReviewViewModel::padFitSize(double maxWidth, double maxHeight) const {
    return fitSize(padSizeImage().size(), maxWidth, maxHeight);
}

// Adds up the height of everything but the card in the portrait form. The fixed parts come to 228
// plus the title's font height; the shots row adds 184 plus its hint line, and the reroll button
// 74. These figures have to change together with the layout they describe.
double ReviewViewModel::portraitHeightBesideCard() const {
    const double title = QFontMetricsF(Font::lexend(titleSize(), Font::Weight::bold)).height();
    const double hint = QFontMetricsF(Font::system(15, Font::Weight::medium)).height();
    double height = 56 + title + 24 + 24 + 64 + 60;   // title, both spaces, the button row
    if (showsShotsRow()) height += 36 + hint + 16 + 132;
    if (canRerollAiPhoto()) height += 56 + 18;
    return height;
}

QSizeF ReviewViewModel::cardSize(double w, double h) const {
    if (!isPortrait()) return padFitSize(w * 0.5, h * 0.8);
    // A window too short for the portrait form (a portrait event on a
    // landscape screen) takes the height from the card, never from the
    // buttons below it.
    const double room = std::max(0.0, h - portraitHeightBesideCard());
    // If the rest needs 400, a height of 1920 leaves 1520, so the share of 0.58 decides with about
    // 1114. A height of 700 leaves only 300, less than the share of 406, so the room decides.
    return padFitSize(w * 0.85, std::min(h * (showsShotsRow() ? 0.5 : 0.58), room));
}

double ReviewViewModel::filmStripWidth(qsizetype count, bool centered) {
    const double n = double(std::max<qsizetype>(0, count));
    // Each shot takes 84, each gap between shots 16, and 16 more is added once. Three shots give
    // 252 + 32 + 16 = 300. Five give 500, which is cut to 400 unless centered. The inner max keeps
    // an empty strip from counting a negative gap.
    const double content = n * 84 + std::max(n - 1, 0.0) * 16 + 16;
    return std::min(content, centered ? 640.0 : 400.0);
}

double ReviewViewModel::filmWidth(bool centered) const {
    return filmStripWidth(m_viewModel ? m_viewModel->capturedShotsPreview().size() : 0, centered);
}

// --- backdrop ---------------------------------------------------------------------

void ReviewViewModel::setWindowSize(QSizeF size) {
    if (m_windowSize == size) return;
    m_windowSize = size;
    Q_EMIT windowSizeChanged();
    Q_EMIT layoutChanged();
    // The window size may be the last thing the backdrop was waiting for.
    makeBackdropIfReady();
}

void ReviewViewModel::makeBackdropIfReady() {
    // Called from appear(), on new media and on a new window size; whichever completes the
    // conditions starts the work. It runs once, so a later resize does not make another backdrop.
    if (m_backdropStarted || !m_appeared || m_windowSize.isEmpty()) return;
    const QImage photo = backdropImage();
    if (photo.isNull()) return;
    // Set only after a photo was found, so that an early call without one does not block later
    // tries.
    m_backdropStarted = true;
    const QSize window = m_windowSize.toSize();
    auto* watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture(), so that a job that finishes quickly is not missed. The watcher
    // is a child of this model: if the model is destroyed first, the handler does not run.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        m_backdrop = watcher->result();
        watcher->deleteLater();
        Q_EMIT backdropChanged();
    });
    // The worker gets its own copies of the image and size and does not touch the model. Copying a
    // QImage is cheap because its pixels are shared.
    watcher->setFuture(QtConcurrent::run([photo, window] { return ReviewBackdrop::make(photo, window); }));
}
