/*
 * Drives the filter chooser from sample strip to final choice. A capture starts a run that makes
 * the samples and then selects a first look; a selection starts a full-size render, whose result
 * replaces the card's image and leads to a new backdrop. These jobs finish later than they start,
 * so each kind has a generation counter: a job keeps the number it began with and drops its result
 * if the counter has moved on. Leaving the screen moves all three counters.
 */
#include "Guest/ChooseFilterViewModel.h"

#include "Booth/BoothViewModel.h"
#include "Media/ColorFilterProcessor.h"
#include "Media/RemoteLUTCache.h"
#include "Media/ReviewBackdrop.h"
#include "Model/BoothSettings.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

ChooseFilterViewModel::ChooseFilterViewModel(QObject* parent)
    : GuestScreenModel(parent), m_tiles(new FilterTileListModel(this)) {}

ChooseFilterViewModel::~ChooseFilterViewModel() { disappear(); }

RemoteLUTCache& ChooseFilterViewModel::lutCache() const {
    return m_lutCache ? *m_lutCache : RemoteLUTCache::shared();
}

void ChooseFilterViewModel::viewModelReplaced(BoothViewModel* previous) {
    if (previous) {
        // The settings object is a sender of its own, so both must be disconnected; otherwise the
        // old session's looks could still overwrite the tiles.
        disconnect(previous, nullptr, this, nullptr);
        disconnect(previous->settings(), nullptr, this, nullptr);
    }
    if (BoothViewModel* controller = m_viewModel) {
        connect(controller, &BoothViewModel::capturedMediaChanged, this, &ChooseFilterViewModel::captureChanged);
        connect(controller->settings(), &BoothSettings::remoteFiltersChanged, this,
                [this] { m_tiles->setLooks(m_viewModel ? m_viewModel->settings()->remoteFilters() : QList<RemoteFilter>()); });
        m_tiles->setLooks(controller->settings()->remoteFilters());
        // Remembered so that a later notification about this same capture doesn't start the
        // samples again.
        m_captureID = controller->capturedMedia() ? std::optional(controller->capturedMedia()->id()) : std::nullopt;
    } else {
        m_tiles->setLooks({});
        m_captureID.reset();
    }
    Q_EMIT mediaChanged();
    Q_EMIT displayedImageChanged();
    Q_EMIT cardSizeChanged();
    makeBackdropIfReady();
}

// --- start-up and samples ------------------------------------------------------------

void ChooseFilterViewModel::appear() {
    // Without a controller the flag stays unset, so a later call can still start the screen.
    if (m_appeared || !m_viewModel) return;
    m_appeared = true;
    makeBackdropIfReady();
    startUp();
}

void ChooseFilterViewModel::disappear() {
    if (!m_appeared) return;
    m_appeared = false;
    // Running jobs aren't interrupted; they find their number outdated at their next check and
    // write nothing.
    ++m_startUpGeneration;
    ++m_previewGeneration;
    ++m_backdropGeneration;
}

void ChooseFilterViewModel::captureChanged() {
    Q_EMIT mediaChanged();
    Q_EMIT displayedImageChanged();
    Q_EMIT cardSizeChanged();
    makeBackdropIfReady();
    const std::optional<CapturedMedia>& media = m_viewModel ? m_viewModel->capturedMedia() : std::nullopt;
    const std::optional<QUuid> id = media ? std::optional(media->id()) : std::nullopt;
    // The card and backdrop are updated on every notification, but the samples are remade only
    // when the capture's id differs, including a change to or from no capture.
    if (id == m_captureID) return;
    m_captureID = id;
    if (m_appeared) startUp();
}

QCoro::Task<void> ChooseFilterViewModel::startUp() {
    QPointer<ChooseFilterViewModel> self(this);
    // Raised before renderThumbnails() is called, because that method reads the counter to learn
    // which run it belongs to.
    const quint64 generation = ++m_startUpGeneration;
    co_await renderThumbnails();
    if (!self || generation != m_startUpGeneration || !m_viewModel) co_return;
    const QList<RemoteFilter> looks = m_viewModel->settings()->remoteFilters();
    // Checked after the wait, so a look the guest tapped while the samples were being made is
    // kept.
    if (!m_selectedPresetID && !looks.isEmpty()) select(looks.first().id);
}

QCoro::Task<void> ChooseFilterViewModel::renderThumbnails() {
    QPointer<ChooseFilterViewModel> self(this);
    // Reads the counter without raising it: a direct call joins the current run and is overtaken
    // with it.
    const quint64 generation = m_startUpGeneration;
    if (!m_viewModel) co_return;
    const QList<QImage> shots = m_viewModel->capturedShotsPreview();
    if (shots.isEmpty() || shots.first().isNull()) co_return;
    // Reduced once and shared by all looks, so each filter works on the small image rather than
    // the full shot.
    const QImage small = ColorFilterProcessor::downscaled(shots.first(), sampleMaxDimension);
    const QList<RemoteFilter> looks = m_viewModel->settings()->remoteFilters();
    // Collected locally and published after the loop, so an overtaken run leaves the previous
    // samples whole.
    QHash<QString, QImage> samples;
    for (const RemoteFilter& look : looks) {
        std::optional<QByteArray> cube;
        if (look.cubeUrl) {
            cube = co_await lutCache().cubeData(*look.cubeUrl);
            // The model may have been destroyed during the fetch, so the weak pointer has to be
            // tested before any member is read.
            if (!self || generation != m_startUpGeneration) co_return;
        }
        samples.insert(look.id, ColorFilterProcessor::apply(look, small, cube));
    }
    m_thumbnails = samples;
    m_tiles->setThumbnails(samples);
}

// --- selection and preview -----------------------------------------------------------

std::optional<RemoteFilter> ChooseFilterViewModel::lookWithID(const QString& id) const {
    if (!m_viewModel) return std::nullopt;
    for (const RemoteFilter& look : m_viewModel->settings()->remoteFilters())
        if (look.id == id) return look;
    return std::nullopt;
}

void ChooseFilterViewModel::select(const QString& id) {
    // Tapping the selected look again doesn't restart its render, and once the screen's decision
    // is taken the selection is frozen.
    if (decided() || m_selectedPresetID == id) return;
    m_selectedPresetID = id;
    m_tiles->setSelectedID(id);
    Q_EMIT selectionChanged();
    // Raised before the look is searched for, so the previous render is overtaken even when the id
    // is unknown.
    const quint64 generation = ++m_previewGeneration;
    const std::optional<RemoteFilter> look = lookWithID(id);
    if (!look) {
        // The overtaken render returns without touching the spinner, so it has to be stopped here.
        setRenderingPreview(false);
        return;
    }
    setRenderingPreview(true);
    renderPreview(*look, generation);
}

// The look is taken by value because the coroutine outlives the caller's local variable.
QCoro::Task<void> ChooseFilterViewModel::renderPreview(RemoteFilter look, quint64 generation) {
    QPointer<ChooseFilterViewModel> self(this);
    std::optional<QByteArray> cube;
    if (look.cubeUrl) cube = co_await lutCache().cubeData(*look.cubeUrl);
    // An overtaken render leaves the spinner on, as it now belongs to the newer selection.
    if (!self || generation != m_previewGeneration) co_return;
    const QPointer<BoothViewModel> controller = m_viewModel;
    std::optional<QImage> image;
    // If the controller has gone, the image stays empty and the code below just stops the spinner.
    if (controller) image = co_await controller->filteredComposite(look, cube, std::nullopt);
    if (!self || generation != m_previewGeneration) co_return;
    // No image for this look: the spinner stops and the card keeps what it shows.
    if (image && !image->isNull()) setPreviewImage(std::move(image));
    setRenderingPreview(false);
}

void ChooseFilterViewModel::setRenderingPreview(bool on) {
    if (m_isRenderingPreview == on) return;
    m_isRenderingPreview = on;
    Q_EMIT isRenderingPreviewChanged();
}

// The card takes its shape from the displayed image, so a new preview also means a new card size
// and possibly a new backdrop.
void ChooseFilterViewModel::setPreviewImage(std::optional<QImage> image) {
    m_previewImage = std::move(image);
    Q_EMIT displayedImageChanged();
    Q_EMIT cardSizeChanged();
    makeBackdropIfReady();
}

// --- decisions -----------------------------------------------------------------------

void ChooseFilterViewModel::commitSelection() {
    // The controller is tested first, so a tap without one doesn't use up the decision.
    if (!m_viewModel || !takeDecision()) return;
    // The look is searched for again because the event's looks may have changed since the tap; one
    // that has gone counts as no look, and the original photo is kept.
    const std::optional<RemoteFilter> look = m_selectedPresetID ? lookWithID(*m_selectedPresetID) : std::nullopt;
    if (look)
        m_viewModel->chooseFilter(*look);
    else
        m_viewModel->keepOriginalPhoto();
}

void ChooseFilterViewModel::reshoot() {
    if (!m_viewModel || !takeDecision()) return;
    m_viewModel->retake();
}

// --- what the card shows ------------------------------------------------------------

QImage ChooseFilterViewModel::displayedImage() const {
    // A preview outranks the capture's photo. A GIF or video has no photo here, so without a
    // preview the result is null and the media getters serve the card.
    if (m_previewImage) return *m_previewImage;
    if (m_viewModel && m_viewModel->capturedMedia())
        if (const MediaKind::Photo* photo = m_viewModel->capturedMedia()->kind().asPhoto()) return photo->image;
    return QImage();
}

QString ChooseFilterViewModel::mediaKind() const {
    if (!m_viewModel || !m_viewModel->capturedMedia()) return QString();
    const MediaKind& kind = m_viewModel->capturedMedia()->kind();
    if (kind.asGif()) return QStringLiteral("gif");
    if (kind.asVideo()) return QStringLiteral("video");
    return QStringLiteral("photo");
}

QVariant ChooseFilterViewModel::mediaImage() const {
    // A null image is still wrapped as a QImage, so the property keeps one type.
    if (!m_viewModel || !m_viewModel->capturedMedia()) return QVariant::fromValue(QImage());
    return QVariant::fromValue(m_viewModel->capturedMedia()->previewImage());
}

QByteArray ChooseFilterViewModel::mediaGifData() const {
    if (!m_viewModel || !m_viewModel->capturedMedia()) return QByteArray();
    const MediaKind::Gif* gif = m_viewModel->capturedMedia()->kind().asGif();
    return gif ? gif->data : QByteArray();
}

QUrl ChooseFilterViewModel::mediaFileURL() const {
    if (!m_viewModel || !m_viewModel->capturedMedia()) return QUrl();
    const MediaKind::Video* video = m_viewModel->capturedMedia()->kind().asVideo();
    return video ? video->url : QUrl();
}

// --- layout ---------------------------------------------------------------------------

void ChooseFilterViewModel::setWindowSize(QSizeF size) {
    if (m_windowSize == size) return;
    m_windowSize = size;
    Q_EMIT windowSizeChanged();
    Q_EMIT cardSizeChanged();
    makeBackdropIfReady();
}

QSizeF ChooseFilterViewModel::cardBox() const {
    const double w = m_windowSize.width();
    const double h = m_windowSize.height();
    // A 1920 x 1080 window gives a box of 1190 x 864. In portrait, 1080 x 1920 gives 972 x 1376,
    // and the height never falls below 200.
    if (isLandscape()) return QSizeF(std::max(0.0, w - 520 - 90 - 120), std::max(0.0, h * 0.8));
    return QSizeF(std::max(0.0, w * 0.9), std::max(h - 140 - 56 - 348, 200.0));
}

QSizeF ChooseFilterViewModel::cardSize() const {
    const QSizeF box = cardBox();
    return padFitSize(box.width(), box.height());
}

QSizeF ChooseFilterViewModel::padFitSize(double maxWidth, double maxHeight) const {
    const QImage image = displayedImage();
    const QSizeF size = image.deviceIndependentSize();
    if (image.isNull() || size.width() <= 0 || size.height() <= 0) return QSizeF(maxWidth, maxHeight);
    // The smaller ratio makes the whole image fit: 3000 x 2000 in a box of 1190 x 864 is scaled by
    // 1190 / 3000 to about 1190 x 793.
    const double s = std::min(maxWidth / size.width(), maxHeight / size.height());
    return QSizeF(size.width() * s, size.height() * s);
}

// --- backdrop -------------------------------------------------------------------------

void ChooseFilterViewModel::makeBackdropIfReady() {
    // Appearing and resizing both call this again, so whichever condition is met last starts the
    // blur.
    if (!m_appeared || m_windowSize.isEmpty()) return;
    const QImage image = displayedImage();
    if (image.isNull()) {
        if (m_backdrop.isNull()) return;
        // Outdates a blur still running, so it cannot bring a backdrop back after the image has
        // gone.
        ++m_backdropGeneration;
        m_backdropSource = 0;
        m_backdrop = QImage();
        Q_EMIT backdropChanged();
        return;
    }
    // Copies of a QImage that share their pixels have the same key, so a resize alone doesn't blur
    // again.
    if (image.cacheKey() == m_backdropSource) return;
    m_backdropSource = image.cacheKey();
    const quint64 generation = ++m_backdropGeneration;
    const QSize window = m_windowSize.toSize();
    auto* watcher = new QFutureWatcher<QImage>(this);
    // The slot runs on this object's thread, so the members need no lock. The watcher is released
    // even when its result is dropped.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_backdropGeneration) return;
        m_backdrop = watcher->result();
        Q_EMIT backdropChanged();
    });
    // The image and size are captured by value, so the worker never touches the model.
    watcher->setFuture(QtConcurrent::run([image, window] { return ReviewBackdrop::make(image, window); }));
}
