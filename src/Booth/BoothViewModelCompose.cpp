// Composing the session's shots: the photo in the print template, the GIF
// variant of a photo session, and the GIF of a GIF session. Pictures load on
// the GUI thread; drawing, resizing and encoding run on the worker pool and
// are awaited, so the results and stages keep their order.

#include "Booth/BoothViewModel.h"

#include "Core/DebugLog.h"
#include "Media/GIFEncoder.h"
#include "Media/GifOutputProcessor.h"
#include "Media/ModeOverlayCompositor.h"
#include "Media/PhotoLayoutRenderer.h"
#include "Media/RemoteImageCache.h"
#include "Media/TemplateCompositor.h"
#include "Model/BoothSettings.h"

#include <QPointer>

#include <algorithm>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

// Lists the background first, then the pictures of the image elements in template order. Addresses
// that are not set are skipped, and one used twice is listed twice.
QStringList BoothViewModel::templateImageURLs(const RemoteTemplate& design) {
    QStringList urls;
    if (design.backgroundImageUrl) urls << *design.backgroundImageUrl;
    for (const RemoteTemplateElement& element : design.elements)
        if (element.kind == QLatin1String("image") && element.src) urls << *element.src;
    return urls;
}

namespace BoothCompose {

// A per-mode layout as a template of its own.
RemoteTemplate layoutTemplate(const RemoteTemplate& base, const RemoteAiTemplateLayout& layout) {
    RemoteTemplate t;
    t.id = base.id;
    t.name = base.name;
    t.width = layout.width;
    t.height = layout.height;
    t.backgroundColor = layout.backgroundColor;
    t.backgroundImageUrl = layout.backgroundImageUrl;
    t.elements = layout.elements;
    t.printerBrand = base.printerBrand;
    t.printerModel = base.printerModel;
    t.padding = base.padding;
    t.printTwoPerPage = base.printTwoPerPage;
    // Removal and glam work on single shots in runShotEffects, before anything is composed, so the
    // derived template has both switched off.
    t.backgroundRemovalEnabled = false;
    t.backgroundRemovalMode = base.backgroundRemovalMode;
    t.backgroundRemovalSmoothness = base.backgroundRemovalSmoothness;
    t.backgroundRemovalSensitivity = base.backgroundRemovalSensitivity;
    t.backgroundSelectionMode = base.backgroundSelectionMode;
    t.glamEnabled = false;
    t.glamIntensity = 50;
    t.glamAutoTone = true;
    t.glamBwOnly = false;
    return t;
}

// a, b, c, d → a, b, c, d, c, b; fewer than 3 frames stay as they are.
QList<QImage> withBounce(QList<QImage> frames, bool enabled) {
    if (!enabled || frames.size() < 3) return frames;
    // Walks back from the second-last frame to the second, leaving out both ends, so neither shows
    // twice in a row at the turn or when the GIF loops. Four frames become 6, and n frames become
    // 2n - 2.
    for (qsizetype i = frames.size() - 2; i >= 1; --i) frames.append(frames.at(i));
    return frames;
}

// Frame i shows shot (i + j) mod n in slot j; frames that cannot be drawn are left out.
QList<QImage> rotatingTemplateFrames(const RemoteTemplate& design, const QList<QImage>& shots,
                                     const QHash<QString, QImage>& pictures) {
    const double longer = std::max<double>(std::max(design.width, design.height), 0);
    // Brings the longer side to 1280 pixels but enlarges at most twice: 1800 by 1200 gives about
    // 0.71, while 600 by 400 would give 2.13 and is held at 2.0. Sides below 2 count as 1, which
    // avoids dividing by zero.
    const double scale = std::min(1280.0 / (longer < 2 ? 1.0 : longer), 2.0);
    QList<QImage> frames;
    const qsizetype n = shots.size();
    for (qsizetype i = 0; i < n; ++i) {
        QList<QImage> order;
        for (qsizetype j = 0; j < n; ++j) order << shots.at((i + j) % n);
        if (std::optional<QImage> frame = TemplateCompositor::compose(design, order, pictures, scale))
            frames << *frame;
    }
    return frames;
}

}  // namespace BoothCompose

// Template and shots are taken by value: callers pass members and settings that can change while
// this is suspended. After each wait it checks that the view model lives and the capture is still
// current before going on.
QCoro::Task<void> BoothViewModel::composeWithRemoteTemplate(RemoteTemplate design, QList<QImage> shots,
                                                            bool skipReview) {
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    const QHash<QString, QImage> pictures =
        co_await RemoteImageCache::shared().preloadedImages(templateImageURLs(design));
    if (!self || !self->isCurrentCapture(generation, "composing")) co_return;

    // Read here on the GUI thread, for the fallback layout inside the worker.
    const PhotoLayoutID layout = m_settings->photoLayout();
    const QString orientation = m_settings->screenOrientation();
    auto drawing = QtConcurrent::run([design, shots, pictures, layout, orientation] {
        // Three attempts in turn: the print template, the local photo layout, then the last shot
        // as it is. A failed template therefore still leaves the guest with a photo.
        std::optional<QImage> drawn = TemplateCompositor::compose(design, shots, pictures, 2.0);
        if (!drawn || drawn->isNull()) drawn = PhotoLayoutRenderer::compose(shots, layout, orientation);
        if ((!drawn || drawn->isNull()) && !shots.isEmpty()) drawn = shots.last();
        return drawn;
    });
    const std::optional<QImage> result = co_await drawing;
    if (!self || !self->isCurrentCapture(generation, "composing")) co_return;
    // Reached when there was neither a drawing nor a shot to fall back on.
    if (!result) {
        setStage(BoothStage::welcome);
        co_return;
    }
    setCapturedMedia(CapturedMedia(MediaKind::photo(*result), QDateTime::currentDateTimeUtc()));

    // Awaited before the stage moves on, so the GIF variant is already set or cleared when review
    // or acceptance begins.
    co_await computeGifVariantIfNeeded();
    if (!self || !self->isCurrentCapture(generation, "composing")) co_return;
    // This flag outranks the review setting. The AI card passes true and goes straight to the
    // hand-off.
    if (skipReview) finishCaptureFlow();
    else if (m_settings->disableLooksGoodScreen()) acceptCapture();
    else setStage(BoothStage::review);
}

QCoro::Task<void> BoothViewModel::computeGifVariantIfNeeded() {
    // One shot does not make a moving picture. Clearing the variant here also removes one left
    // from an earlier composition.
    if (!m_settings->makeGifFromPhotos() || m_capturedShots.size() < 2) {
        setGifVariant(std::nullopt);
        co_return;
    }
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    // Copies for the worker. The captured list can change during the waits below, for instance
    // when a shot is retaken.
    const QList<QImage> shots = m_capturedShots;
    const std::optional<RemoteTemplate> design = m_settings->remoteTemplate();
    QHash<QString, QImage> pictures;
    if (design) {
        pictures = co_await RemoteImageCache::shared().preloadedImages(templateImageURLs(*design));
        if (!self || !self->isCurrentCapture(generation, "GIF variant")) co_return;
    }
    const bool bounce = m_settings->gifApplyBoomerangEffect();
    const double delay = gifFrameDelay();
    // Carries the encoded bytes and a still together out of the worker, so both come from the same
    // frames.
    struct Variant {
        std::optional<QByteArray> data;
        QImage preview;
    };
    auto encoding = QtConcurrent::run([design, shots, pictures, bounce, delay] {
        // With a template, each frame is the full design with the shots moved on by one slot;
        // without one, the plain shots are the frames.
        QList<QImage> frames = design ? BoothCompose::rotatingTemplateFrames(*design, shots, pictures) : shots;
        // Bouncing comes after drawing, so the returning frames reuse finished pictures instead of
        // being composed again.
        frames = BoothCompose::withBounce(std::move(frames), bounce);
        frames = GifOutputProcessor::applyKeepingShape(frames, 1280, false);
        Variant out;
        // The list is empty when no frame could be drawn, and taking its first element below would
        // then be invalid.
        if (frames.isEmpty()) return out;
        out.data = GIFEncoder::encode(frames, delay);
        out.preview = frames.first();
        return out;
    });
    const Variant variant = co_await encoding;
    if (!self || !self->isCurrentCapture(generation, "GIF variant")) co_return;
    // Both parts are required. A failed encoding clears the variant but leaves the composed photo
    // alone.
    if (variant.data && !variant.preview.isNull())
        setGifVariant(CapturedMedia(MediaKind::gif(*variant.data, variant.preview), QDateTime::currentDateTimeUtc()));
    else setGifVariant(std::nullopt);
}

// Lays each shot into a template if one fits, adds the bounce, sizes and flips the frames, draws
// the overlay and encodes. The steps run strictly one after another, and a capture that ended
// during any of them leaves no result.
QCoro::Task<void> BoothViewModel::finishGifCapture(QList<QImage> frames) {
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;

    // The template that each frame is laid into, if any.
    std::optional<RemoteTemplate> chosen;
    if (const std::optional<RemoteTemplate>& t = m_settings->remoteTemplate(); t && !frames.isEmpty()) {
        // The first frame decides for the whole GIF; a square one counts as portrait.
        const bool landscape = frames.first().width() > frames.first().height();
        const std::optional<RemoteAiTemplateLayout>& layout = landscape ? t->gifLandscapeLayout : t->gifPortraitLayout;
        if (layout) {
            const bool hasSlot = std::any_of(layout->elements.begin(), layout->elements.end(),
                                             [](const RemoteTemplateElement& e) { return e.kind == QLatin1String("photoSlot"); });
            // A layout without a photo slot would hide the shots, so the frames then stay bare;
            // the main template is not tried in its place.
            if (hasSlot) chosen = BoothCompose::layoutTemplate(*t, *layout);
        } else if (t->photoSlotElements().size() < 2) {
            chosen = *t;
        }
    }
    QHash<QString, QImage> pictures;
    if (chosen) {
        pictures = co_await RemoteImageCache::shared().preloadedImages(templateImageURLs(*chosen));
        if (!self || !self->isCurrentCapture(generation, "GIF composing")) co_return;
    }
    const QString outputSize = m_settings->gifOutputSize();
    const bool bounce = m_settings->gifApplyBoomerangEffect();
    const bool flip = m_settings->gifFlipCapture();
    // The settings were read above on the GUI thread; the worker gets copies of them.
    QFuture<QList<QImage>> laying = QtConcurrent::run([frames, chosen, pictures, bounce, flip, outputSize] {
        QList<QImage> laid = frames;
        if (chosen) {
            for (QImage& frame : laid) {
                // Each frame is composed alone, so the same shot fills the design from start to
                // end. A frame that cannot be drawn keeps its plain picture, and the number of
                // frames stays the same.
                std::optional<QImage> drawn = TemplateCompositor::compose(*chosen, {frame}, pictures, 2.0);
                if (drawn && !drawn->isNull()) frame = std::move(*drawn);
            }
        }
        // Comes after the template, so a bounced frame is not laid out a second time.
        laid = BoothCompose::withBounce(std::move(laid), bounce);
        return GifOutputProcessor::apply(laid, outputSize, flip);
    });
    QList<QImage> laid = co_await laying;
    if (!self || !self->isCurrentCapture(generation, "GIF composing")) co_return;
    // The original shots are no longer needed; letting go of this copy keeps it from being held
    // through the overlay and encoding steps.
    frames.clear();

    // No size is given, so the overlay is laid out for the GIF output size from the settings, the
    // same one the frames were just processed for.
    QCoro::Task<QList<QImage>> overlaying = applyGifOverlay(std::move(laid), std::nullopt);
    QList<QImage> finished = co_await std::move(overlaying);
    if (!self || !self->isCurrentCapture(generation, "GIF composing")) co_return;

    const double delay = gifFrameDelay();
    struct Encoded {
        std::optional<QByteArray> data;
        QImage preview;
        qsizetype frameCount = 0;
    };
    QFuture<Encoded> encoding = QtConcurrent::run([finished = std::move(finished), delay] {
        Encoded out;
        out.frameCount = finished.size();
        // An empty list has no first frame to use as preview; the default result leads to the
        // failure branch below.
        if (finished.isEmpty()) return out;
        out.data = GIFEncoder::encode(finished, delay);
        out.preview = finished.first();
        return out;
    });
    const Encoded gif = co_await encoding;
    if (!self || !self->isCurrentCapture(generation, "GIF composing")) co_return;

    // Success needs encoded data. Otherwise the session ends at the welcome screen, with no still
    // photo offered in its place.
    if (gif.data && gif.frameCount > 0) {
        DebugLog::log(QStringLiteral("DEBUG: GIF encoded successfully, ") + QString::number(gif.data->size()) +
                      QStringLiteral(" bytes from ") + QString::number(gif.frameCount) + QStringLiteral(" frames"));
        setCapturedMedia(CapturedMedia(MediaKind::gif(*gif.data, gif.preview), QDateTime::currentDateTimeUtc()));
        if (m_settings->disableLooksGoodScreen()) acceptCapture();
        else setStage(BoothStage::review);
        co_return;
    }
    DebugLog::log(QStringLiteral("DEBUG: GIF encode FAILED"));
    setStage(BoothStage::welcome);
}

// Returns the frames unchanged when there is no overlay. It checks only that the view model still
// exists, so the caller must check the capture generation itself, as finishGifCapture does.
QCoro::Task<QList<QImage>> BoothViewModel::applyGifOverlay(QList<QImage> frames, std::optional<QSize> outputSize) {
    QPointer<BoothViewModel> self(this);
    const QSize size = outputSize.value_or(GifOutputProcessor::size(m_settings->gifOutputSize()));
    const std::optional<RemoteTemplate> design = m_settings->remoteTemplate();
    const std::optional<QString> templateID = m_settings->gifOverlayTemplateId();
    const std::optional<QString> url = m_settings->gifOverlayUrl();

    std::optional<QString> animated;
    std::optional<QImage> still;
    QCoro::Task<std::optional<ModeOverlayCompositor::TemplateOverlay>> fromTemplate =
        ModeOverlayCompositor::templateOverlay(design, QStringLiteral("gif"), QSizeF(size));
    const std::optional<ModeOverlayCompositor::TemplateOverlay> layoutOverlay = co_await std::move(fromTemplate);
    if (!self) co_return frames;
    // An overlay from the session's template wins, and the overlay settings are then not consulted
    // at all.
    if (layoutOverlay) {
        animated = layoutOverlay->animatedURL;
        still = layoutOverlay->still;
    } else {
        // The overlay template when one is set (an empty id counts as none),
        // else the overlay picture's address; its movie only with a still.
        QCoro::Task<std::optional<QImage>> loading = ModeOverlayCompositor::overlay(templateID, url);
        still = co_await std::move(loading);
        // Without a still from the settings the frames go back as they are, and the animated
        // address is not even looked up.
        if (!self || !still) co_return frames;
        animated = ModeOverlayCompositor::animatedURL(templateID);
    }

    // The movie is applied first and the still afterwards, on the frames the movie step returned.
    // Either one can be absent when the overlay comes from the template.
    if (animated) {
        QCoro::Task<QList<QImage>> moving = ModeOverlayCompositor::applyAnimated(*animated, std::move(frames));
        frames = co_await std::move(moving);
        if (!self) co_return frames;
    }
    if (still) {
        const QImage picture = *still;
        // The lambda is mutable so that it can move its frames on; a captured value is otherwise
        // const and would be copied.
        QFuture<QList<QImage>> drawing = QtConcurrent::run([picture, frames = std::move(frames)]() mutable {
            return ModeOverlayCompositor::apply(picture, std::move(frames));
        });
        frames = co_await drawing;
    }
    co_return frames;
}
