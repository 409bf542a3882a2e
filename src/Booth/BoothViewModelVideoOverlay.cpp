// The overlay of a boomerang or a video message. Three sources are tried in
// turn: the mode's layout of the event's template (at the clip's upright
// size), the mode's overlay template rendered by id, and the mode's overlay
// picture address. A template or picture may come with an animated overlay
// movie; the movie is then laid over the clip with the still on top.
// Whatever goes wrong, the clip itself comes back.

#include "Booth/BoothViewModel.h"
#include "Booth/BoothVideoOverlay.h"

#include "Media/ModeOverlayCompositor.h"
#include "Model/BoothSettings.h"

#include <QPointer>

#include <QCoro/QCoroTask>

namespace BoothVideoOverlay {

using Completion = std::function<void(QUrl)>;

// The still stretched over every frame; the clip unchanged when that fails.
void compositeStill(const QImage& still, const QUrl& clip, const Completion& completion) {
    ModeOverlayCompositor::apply(still, clip, [clip, completion](std::optional<QUrl> overlaid) {
        completion(overlaid.value_or(clip));
    });
}

// The overlay movie laid over the clip with the still (if any) on top; the
// clip unchanged when that fails.
void compositeAnimated(const QString& movie, const std::optional<QImage>& still, const QUrl& clip,
                       qint64 qualityMbps, const Completion& completion) {
    ModeOverlayCompositor::applyAnimated(movie, still, clip, qualityMbps, [clip, completion](std::optional<QUrl> overlaid) {
        completion(overlaid.value_or(clip));
    });
}

QCoro::Task<std::optional<ModeOverlayCompositor::TemplateOverlay>> choose(QPointer<BoothViewModel> self,
                                                                          const BoothSettings* settings, QString kind,
                                                                          std::optional<QString> frameId,
                                                                          std::optional<QString> png,
                                                                          std::optional<QSizeF> size) {
    using Overlay = ModeOverlayCompositor::TemplateOverlay;
    if (!self) co_return std::nullopt;
    // 1. The mode's layout of the event's template wins over everything else.
    if (size) {
        QCoro::Task<std::optional<Overlay>> fitting =
            ModeOverlayCompositor::templateOverlay(settings->remoteTemplate(), kind, *size);
        std::optional<Overlay> overlay = co_await std::move(fitting);
        if (overlay) {
            if (!self || (!overlay->still && !overlay->animatedURL)) co_return std::nullopt;
            co_return overlay;
        }
    }

    // 2. The mode's overlay template, else 3. its overlay picture.
    std::optional<QImage> image;
    if (frameId && !frameId->isEmpty()) {
        QCoro::Task<std::optional<QImage>> rendering = ModeOverlayCompositor::renderFrame(*frameId);
        image = co_await std::move(rendering);
    }
    if (!image) {
        QCoro::Task<std::optional<QImage>> loading = ModeOverlayCompositor::loadOverlay(png);
        image = co_await std::move(loading);
    }
    if (!self || !image) co_return std::nullopt;
    co_return Overlay{image, ModeOverlayCompositor::animatedURL(frameId)};
}

QCoro::Task<void> applyOverlay(QPointer<BoothViewModel> self, const BoothSettings* settings, QString kind,
                               std::optional<QString> frameId, std::optional<QString> png, QUrl clip,
                               Completion completion) {
    if (!self) {
        completion(clip);
        co_return;
    }
    // The settings belong to the launched event and outlive its session
    // model; they are read only while the model is still there.
    QCoro::Task<std::optional<QSizeF>> measuring = ModeOverlayCompositor::orientedSize(clip);
    const std::optional<QSizeF> size = co_await std::move(measuring);
    QCoro::Task<std::optional<ModeOverlayCompositor::TemplateOverlay>> choosing =
        choose(self, settings, std::move(kind), std::move(frameId), std::move(png), size);
    const std::optional<ModeOverlayCompositor::TemplateOverlay> overlay = co_await std::move(choosing);
    if (!self || !overlay) completion(clip);
    else if (overlay->animatedURL)
        compositeAnimated(*overlay->animatedURL, overlay->still, clip, settings->videoQualityMbps(), completion);
    else if (overlay->still) compositeStill(*overlay->still, clip, completion);
    else completion(clip);
}

}  // namespace BoothVideoOverlay

void BoothViewModel::applyVideoOverlay(const QString& kind, std::optional<QString> frameId,
                                       std::optional<QString> png, const QUrl& clip,
                                       std::function<void(QUrl)> completion) {
    // Called exactly once, whichever way the step ends.
    auto once = std::make_shared<std::function<void(QUrl)>>(std::move(completion));
    auto deliver = [once](QUrl file) {
        if (!*once) return;
        const std::function<void(QUrl)> callback = std::exchange(*once, {});
        callback(std::move(file));
    };
    BoothVideoOverlay::applyOverlay(QPointer<BoothViewModel>(this), m_settings, kind, std::move(frameId),
                                    std::move(png), clip, deliver);
}
