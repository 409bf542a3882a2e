// The overlay of a boomerang or a video message: the mode's template frame,
// else its overlay picture, laid over every frame of the clip. Whatever goes
// wrong, the clip itself comes back.

#include "Booth/BoothViewModel.h"

#include "Core/AppPaths.h"
#include "Core/UuidText.h"
#include "Media/ModeOverlayCompositor.h"
#include "Media/SlowMo360Processor.h"
#include "Model/BoothSettings.h"
#include "Platform/MovieReader.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace BoothVideoOverlay {

// The clip's picture size once its display matrix is applied; nothing for a
// file without video.
std::optional<QSize> orientedClipSize(const QUrl& clip) {
    if (!clip.isLocalFile()) return std::nullopt;
    const std::optional<MovieInfo> info = MovieReader::inspect(clip.toLocalFile());
    if (!info || !info->hasVideo || info->naturalSize.isEmpty()) return std::nullopt;
    const QRectF turned = info->preferredTransform.mapRect(QRectF(QPointF(0, 0), QSizeF(info->naturalSize)));
    const QSize size(qRound(turned.width()), qRound(turned.height()));
    if (size.isEmpty()) return std::nullopt;
    return size;
}

// The still written where the slow-motion processor takes a local overlay
// from (it deletes the file when its run ends); nothing when it cannot be
// written.
std::optional<QString> writeOverlayStill(const QImage& image) {
    const QString path = QDir(AppPaths::temporary())
                             .filePath(uuidText(QUuid::createUuid()) + QStringLiteral("-overlay-still.png"));
    if (image.save(path, "PNG")) return path;
    QFile::remove(path);
    return std::nullopt;
}

QCoro::Task<void> applyOverlay(QPointer<BoothViewModel> self, std::optional<QString> frameId,
                               std::optional<QString> png, QUrl clip, qint64 qualityMbps,
                               std::function<void(QUrl)> completion) {
    if (!self) {
        completion(clip);
        co_return;
    }
    std::optional<QImage> image;
    if (frameId && !frameId->isEmpty()) {
        QCoro::Task<std::optional<QImage>> rendering = ModeOverlayCompositor::renderFrame(*frameId);
        image = co_await std::move(rendering);
    }
    if (!image || image->isNull()) {
        QCoro::Task<std::optional<QImage>> loading = ModeOverlayCompositor::loadOverlay(png);
        image = co_await std::move(loading);
    }
    const std::optional<QSize> size = orientedClipSize(clip);
    if (!self || !image || image->isNull() || !size) {
        completion(clip);
        co_return;
    }
    const std::optional<QString> still = writeOverlayStill(*image);
    if (!still) {
        completion(clip);
        co_return;
    }
    // The processor at real time and the clip's own size lays the still over
    // every frame.
    SlowMo360Processor::Options options;
    options.imageOverlayURL = QUrl::fromLocalFile(*still).toString();
    options.outputWidth = size->width();
    options.outputHeight = size->height();
    options.qualityMbps = std::max<qint64>(qualityMbps, 1);
    SlowMo360Processor::process(clip, options, [clip, completion](std::optional<QUrl> overlaid) {
        completion(overlaid.value_or(clip));
    });
}

}  // namespace BoothVideoOverlay

void BoothViewModel::applyVideoOverlay(const QString& kind, std::optional<QString> frameId,
                                       std::optional<QString> png, const QUrl& clip,
                                       std::function<void(QUrl)> completion) {
    Q_UNUSED(kind);
    // Called exactly once, whichever way the step ends.
    auto once = std::make_shared<std::function<void(QUrl)>>(std::move(completion));
    auto deliver = [once](QUrl file) {
        if (!*once) return;
        const std::function<void(QUrl)> callback = std::exchange(*once, {});
        callback(std::move(file));
    };
    BoothVideoOverlay::applyOverlay(QPointer<BoothViewModel>(this), std::move(frameId), std::move(png), clip,
                                    m_settings->videoQualityMbps(), deliver);
}
