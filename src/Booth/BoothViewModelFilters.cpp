// After the review: the colour filter (chosen, the only one, or cycled) and
// the stickers, each ending in the upload hand-off. Filtering and drawing
// run on the worker pool and are awaited; each screen's operation acts once
// and only in its own stage, so a double tap cannot run a step twice.

#include "Booth/BoothViewModel.h"

#include "Media/ColorFilterProcessor.h"
#include "Media/RemoteImageCache.h"
#include "Media/RemoteLUTCache.h"
#include "Media/StickerCompositor.h"
#include "Media/TemplateCompositor.h"
#include "Model/BoothSettings.h"
#include "Model/PhotoSticker.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <cmath>

namespace BoothFilters {

// Handed to the emoji renderer as the point size for stickers that have no remote picture. A
// sticker's own scale is not worked in here; it reaches the compositor separately with the
// position and rotation.
constexpr double emojiStickerPointSize = 240;

}  // namespace BoothFilters

// --- accepting the capture -------------------------------------------------------

void BoothViewModel::acceptPhoto() {
    if (m_stage != BoothStage::review) return;
    acceptCapture();
}

// Holds no stage check of its own because finishRecordedCapture() also calls it directly, without
// passing through the review stage. The order of the tests matters: AI captures and moving clips
// leave before any filter is looked at, and a black-and-white glam template skips the filter step
// but still reaches the stickers.
void BoothViewModel::acceptCapture() {
    if (m_isAiCapture) {
        finishCaptureFlow();
        return;
    }
    if (m_capturedMedia && !m_capturedMedia->isPhoto()) {
        finishCaptureFlow();
        return;
    }
    const std::optional<RemoteTemplate>& t = m_settings->remoteTemplate();
    if (m_settings->glamFilterEnabled() && t && t->glamBwOnly) {
        continueAfterFilterStep();
        return;
    }
    if (shouldShowFilterPicker()) {
        setStage(BoothStage::chooseFilter);
        return;
    }
    // A single filter is applied whatever the filter mode says, so the cycling branch below is
    // reached with two or more. The returned task is not awaited: a QCoro task starts running at
    // once and carries on after its handle is gone.
    if (m_settings->remoteFilters().size() == 1) {
        applyFilterAndContinue(m_settings->remoteFilters().first());
        return;
    }
    if (shouldAutoApplyFilter()) {
        applyAutoFilterThenContinue();
        return;
    }
    continueAfterFilterStep();
}

// One filter is no choice, so the picker needs at least two; with exactly one, acceptCapture()
// applies it without asking.
bool BoothViewModel::shouldShowFilterPicker() const {
    return m_settings->filterMode() == QLatin1String("letGuestsChoose") && m_settings->remoteFilters().size() >= 2;
}

bool BoothViewModel::shouldAutoApplyFilter() const {
    return m_settings->filterMode() == QLatin1String("cycleAutomatically") && !m_settings->remoteFilters().isEmpty();
}

// --- filters ---------------------------------------------------------------------------

void BoothViewModel::chooseFilter(const RemoteFilter& filter) {
    if (m_stage != BoothStage::chooseFilter) return;
    applyFilterAndContinue(filter);
}

void BoothViewModel::keepOriginalPhoto() {
    if (m_stage != BoothStage::chooseFilter) return;
    continueAfterFilterStep();
}

QCoro::Task<void> BoothViewModel::applyAutoFilterThenContinue() {
    const QList<RemoteFilter> filters = m_settings->remoteFilters();
    // Also keeps the modulo below from dividing by zero.
    if (filters.isEmpty()) {
        continueAfterFilterStep();
        co_return;
    }
    // The counter runs on from capture to capture and the modulo turns it into an index: with
    // three filters, counter values 3, 4 and 5 pick the filters 0, 1 and 2. It moves on before the
    // filter has run, so a filter that fails still uses up its turn.
    const RemoteFilter filter = filters.at(qsizetype(s_cycleCounter % filters.size()));
    ++s_cycleCounter;
    co_await applyFilterAndContinue(filter);
}

// The filter is taken by value because the coroutine outlives the caller's reference once it
// suspends. A missing cube or a failed filter does not stop the session: the photo stays as it was
// and the flow goes on to the stickers.
QCoro::Task<void> BoothViewModel::applyFilterAndContinue(RemoteFilter filter) {
    if (!m_capturedMedia || !m_capturedMedia->isPhoto()) {
        continueAfterFilterStep();
        co_return;
    }
    QPointer<BoothViewModel> self(this);
    // The generation is remembered before the first wait. After each wait both the object and the
    // generation are tested, or a late result would replace the photo of a newer session.
    const quint64 generation = m_captureGeneration;
    // Leaving the chooseFilter stage before the first wait is what makes a second tap on a filter
    // fall through in chooseFilter().
    setStage(BoothStage::composing);
    std::optional<QByteArray> cube;
    if (filter.cubeUrl) {
        cube = co_await RemoteLUTCache::shared().cubeData(*filter.cubeUrl);
        if (!self || !self->isCurrentCapture(generation, "filter")) co_return;
    }
    const std::optional<QImage> filtered = co_await filteredComposite(filter, cube, std::nullopt);
    if (!self || !self->isCurrentCapture(generation, "filter")) co_return;
    if (filtered && !filtered->isNull())
        setCapturedMedia(CapturedMedia(MediaKind::photo(*filtered), QDateTime::currentDateTimeUtc()));
    continueAfterFilterStep();
}

// Returns the filtered picture without storing it, so the caller decides what becomes of it. With
// maxDimension set, the sources are scaled down before filtering, which makes a smaller result for
// less work; without it the full size is used.
QCoro::Task<std::optional<QImage>> BoothViewModel::filteredComposite(RemoteFilter filter,
                                                                      std::optional<QByteArray> cubeData,
                                                                      std::optional<double> maxDimension) {
    QPointer<BoothViewModel> self(this);
    const std::optional<RemoteTemplate> design = m_settings->remoteTemplate();
    // For a template photo the single shots are filtered and the template is composed again around
    // them. Filtering the finished composite instead would also colour the template's own artwork.
    if (design && !m_capturedShotsPreview.isEmpty() && m_activeCaptureMode == CaptureMode::photo && !m_isAiCapture) {
        const QList<QImage> shots = m_capturedShotsPreview;
        const QHash<QString, QImage> pictures =
            co_await RemoteImageCache::shared().preloadedImages(templateImageURLs(*design));
        if (!self) co_return std::nullopt;
        // The worker gets copies of everything it needs and never touches the view model, which
        // may change or be destroyed meanwhile.
        auto filtering = QtConcurrent::run([design, shots, pictures, filter, cubeData, maxDimension] {
            QList<QImage> filtered;
            filtered.reserve(shots.size());
            for (const QImage& shot : shots) {
                const QImage source = maxDimension ? ColorFilterProcessor::downscaled(shot, *maxDimension) : shot;
                filtered << ColorFilterProcessor::apply(filter, source, cubeData);
            }
            double scale = 2.0;
            if (maxDimension) {
                // The longer side of the design is brought to maxDimension: a design of 1200 by
                // 1800 with a limit of 600 gives a scale of 600 / 1800, about 0.33. A side below 2
                // counts as 1, so an empty design cannot cause a division by zero.
                const double longer = double(std::max(design->width, design->height));
                scale = *maxDimension / (longer < 2 ? 1.0 : longer);
            }
            return TemplateCompositor::compose(*design, filtered, pictures, scale);
        });
        co_return co_await filtering;
    }
    if (!m_capturedMedia || !m_capturedMedia->isPhoto()) co_return std::nullopt;
    const QImage photo = m_capturedMedia->kind().asPhoto()->image;
    auto filtering = QtConcurrent::run([photo, filter, cubeData, maxDimension]() -> std::optional<QImage> {
        const QImage source = maxDimension ? ColorFilterProcessor::downscaled(photo, *maxDimension) : photo;
        return ColorFilterProcessor::apply(filter, source, cubeData);
    });
    co_return co_await filtering;
}

// Without a server event the sticker stage is shown, and applyStickersAndFinish() then falls back
// on the placeholder library. With a server event the stage appears only if that event brought a
// sticker set.
void BoothViewModel::continueAfterFilterStep() {
    if (!m_settings->eventServerID()) {
        setStage(BoothStage::addStickers);
        return;
    }
    if (!m_settings->remoteStickerSet()) {
        finishCaptureFlow();
        return;
    }
    setStage(BoothStage::addStickers);
}

// --- stickers ----------------------------------------------------------------------------

void BoothViewModel::toggleSticker(const QString& id) {
    if (m_stage != BoothStage::addStickers) return;
    QList<AppliedSticker> stickers = m_appliedStickers;
    for (qsizetype i = 0; i < stickers.size(); ++i) {
        if (stickers.at(i).id == id) {
            stickers.removeAt(i);
            setAppliedStickers(stickers);
            return;
        }
    }
    // Each new sticker is placed a little further down the diagonal so that it does not cover the
    // last one: 0.5, 0.58, 0.66, 0.74, then 0.8 for the fifth and later ones.
    const double p = std::min(0.5 + 0.08 * double(stickers.size()), 0.8);
    stickers.append(AppliedSticker{id, QPointF(p, p), 1.0, 0.0});
    setAppliedStickers(stickers);
}

void BoothViewModel::updateSticker(const QString& id, std::optional<QPointF> position, std::optional<double> scale,
                                   std::optional<double> rotation) {
    // An id that is not placed is ignored. Position, scale and rotation are judged separately, so
    // a bad scale does not hold back a good position in the same call. Each block copies the
    // member list afresh, or it would undo the change of the block before.
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_appliedStickers.size(); ++i) {
        if (m_appliedStickers.at(i).id == id) {
            index = i;
            break;
        }
    }
    if (index < 0) return;
    // A value that is not a finite number (a broken gesture) is ignored.
    if (position && std::isfinite(position->x()) && std::isfinite(position->y())) {
        QList<AppliedSticker> stickers = m_appliedStickers;
        stickers[index].position = *position;
        setAppliedStickers(stickers);
    }
    if (scale && std::isfinite(*scale)) {
        QList<AppliedSticker> stickers = m_appliedStickers;
        stickers[index].scale = *scale;
        setAppliedStickers(stickers);
    }
    if (rotation && std::isfinite(*rotation)) {
        QList<AppliedSticker> stickers = m_appliedStickers;
        stickers[index].rotation = *rotation;
        setAppliedStickers(stickers);
    }
}

void BoothViewModel::finishStickers() {
    if (m_stage != BoothStage::addStickers) return;
    if (m_appliedStickers.isEmpty() || !m_capturedMedia || !m_capturedMedia->isPhoto()) {
        finishCaptureFlow();
        return;
    }
    const QList<AppliedSticker> placed = m_appliedStickers;
    // The stage changes before drawing starts, so a second call is turned away by the check at the
    // top.
    setStage(BoothStage::composing);
    applyStickersAndFinish(m_capturedMedia->kind().asPhoto()->image, placed);
}

QCoro::Task<void> BoothViewModel::applyStickersAndFinish(QImage baseImage, QList<AppliedSticker> placed) {
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    QSet<QString> placedIDs;
    for (const AppliedSticker& sticker : placed) placedIDs.insert(sticker.id);

    QHash<QString, QString> urlOfSticker;   // only for a remote set
    QHash<QString, QString> emojiOfSticker;
    QHash<QString, QImage> pictures;
    if (const std::optional<RemoteStickerSetData>& set = m_settings->remoteStickerSet()) {
        QStringList urls;
        for (const RemoteSticker& sticker : set->stickers) {
            // Pictures are loaded just for stickers the guest has placed, not for the whole set.
            if (!placedIDs.contains(sticker.id)) continue;
            urlOfSticker.insert(sticker.id, sticker.url);
            urls << sticker.url;
        }
        pictures = co_await RemoteImageCache::shared().preloadedImages(urls);
        if (!self || !self->isCurrentCapture(generation, "stickers")) co_return;
    } else {
        for (const PhotoSticker& sticker : PhotoSticker::placeholderLibrary())
            if (placedIDs.contains(sticker.id)) emojiOfSticker.insert(sticker.id, sticker.emoji);
    }

    auto drawing = QtConcurrent::run([baseImage, placed, urlOfSticker, emojiOfSticker, pictures] {
        QHash<QString, QImage> imageOfSticker;
        // A sticker whose picture did not load gets no entry here and is skipped further down; the
        // remaining stickers are still drawn, in the order in which they were placed.
        for (auto it = urlOfSticker.cbegin(); it != urlOfSticker.cend(); ++it)
            if (const auto picture = pictures.constFind(it.value()); picture != pictures.cend())
                imageOfSticker.insert(it.key(), *picture);
        for (auto it = emojiOfSticker.cbegin(); it != emojiOfSticker.cend(); ++it)
            if (std::optional<QImage> emoji =
                    StickerCompositor::renderEmoji(it.value(), BoothFilters::emojiStickerPointSize))
                imageOfSticker.insert(it.key(), *emoji);
        QList<StickerCompositor::Instance> instances;
        for (const AppliedSticker& sticker : placed) {
            const auto image = imageOfSticker.constFind(sticker.id);
            if (image == imageOfSticker.cend()) continue;
            instances.append({*image, sticker.position, sticker.scale, sticker.rotation});
        }
        return StickerCompositor::apply(instances, baseImage);
    });
    const QImage result = co_await drawing;
    if (!self || !self->isCurrentCapture(generation, "stickers")) co_return;
    setCapturedMedia(CapturedMedia(MediaKind::photo(result), QDateTime::currentDateTimeUtc()));
    finishCaptureFlow();
}
