#pragma once

#include "Model/RemoteTemplate.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The decorative overlays of the GIF, boomerang and video modes: where a
// mode's overlay comes from and how it is laid over GIF frames and movies.
//
// An overlay has a still picture (stretched over every frame) and an animated
// overlay (the address of a movie whose frames are laid over the capture's
// frames in turn); either may be absent. It comes from the mode's layout of
// the event's template (templateOverlay), from an overlay template fetched by
// id (renderFrame, with animatedURL for its movie background) or from a plain
// picture address (loadOverlay).
//
// A namespace of static operations. Its state is process-wide: the overlay
// image cache (downloaded pictures under their address, renders under
// "frame:" keys; an LRU of at most `cacheCostLimit` bytes of pixels) and the
// table of animated overlays by template id, both behind their own locks.
//
// Threading: the asynchronous operations are called and awaited on the GUI
// thread (they use the service client and the offline-aware network, which live
// there); decoding, drawing and encoding run on pool threads. The cache, the
// animated table and the GIF frame operations may be used from any thread.
// Nothing throws and nothing is logged: every failure shows as an absent
// result, the input frames unchanged or a completion with nothing.
class ModeOverlayCompositor {
public:
    ModeOverlayCompositor() = delete;

    // The overlay of one mode taken from a template's layout.
    struct TemplateOverlay {
        std::optional<QImage> still;           // the rendered layout
        std::optional<QString> animatedURL;    // the layout's movie background
    };

    // Called exactly once with the new movie, or with nothing.
    using Completion = std::function<void(std::optional<QUrl> url)>;

    static constexpr qint64 cacheCostLimit = qint64(128) << 20;

    // --- the overlay image cache (any thread) ---
    static std::optional<QImage> cachedImage(const QString& key);
    static void cacheImage(const QString& key, const QImage& image);

    // --- where overlays come from (GUI thread) ---

    // The overlay template `id` fetched from the service with the device token
    // and rendered whole at its own size; without a token, or when the fetch
    // fails, the last render of that id in this run, or nothing. Every
    // successful fetch records (or clears) the template's movie background for
    // animatedURL(). An empty id gives nothing without a request.
    static QCoro::Task<std::optional<QImage>> renderFrame(QString id);
    // The picture at an http(s) address (kept in the cache under that text),
    // or nothing for an absent, empty or other address or a failed download.
    static QCoro::Task<std::optional<QImage>> loadOverlay(std::optional<QString> url);
    // renderFrame(frameId) when the id is present and not empty and it
    // renders; otherwise loadOverlay(pngUrl).
    static QCoro::Task<std::optional<QImage>> overlay(std::optional<QString> frameId, std::optional<QString> pngUrl);
    // The overlay of the template's layout for `kind` ("gif", "boomerang",
    // "video") and the output's orientation (a square output counts as
    // landscape), fitted to `outputSize` and rendered at W x H pixels, or
    // nothing: no template, no such layout or kind, a layout with a photo
    // slot, or a size that is not a finite number up to the compositor's
    // largest canvas.
    static QCoro::Task<std::optional<TemplateOverlay>> templateOverlay(std::optional<RemoteTemplate> design,
                                                                       QString kind, QSizeF outputSize);
    // The movie background of the overlay template `frameId` as the last
    // successful fetch in this run found it; nothing for an absent or empty id.
    static std::optional<QString> animatedURL(const std::optional<QString>& frameId);

    // The movie test (the address parses and its path ends in .mp4, .mov or
    // .webm, any case) and the movie-suffix test (the whole text ends so).
    static bool isMovieURL(const QString& text);
    static bool hasMovieSuffix(const QString& text);
    // The cache key of a fetched overlay template's render:
    // "frame:<id>:<width>x<height>:<elements hash>:<background address>".
    static QString renderKey(const RemoteTemplate& design);
    // The template that templateOverlay() renders: the layout fitted to
    // W x H = max(1, round(outputSize)) pixels. Elements covering at least
    // 85 % of the layout both ways are stretched to the whole output; others
    // are scaled uniformly about their mapped centre.
    static RemoteTemplate fittedLayoutTemplate(const RemoteTemplate& design, const RemoteAiTemplateLayout& layout,
                                               QSizeF outputSize, const std::optional<QString>& backgroundImage);

    // --- laying overlays over GIF frames ---

    // Every frame with the still stretched over its whole area, in order.
    // Frames come back at one point per pixel. A null still gives the frames
    // unchanged; a null frame passes through. Draws into the frames it is
    // handed when nobody else holds them. Any thread.
    static QList<QImage> apply(const QImage& still, QList<QImage> frames);
    // The frames with one pass of the movie at `urlString` spread over them:
    // frame i gets the movie's picture at D x i / N (D its length, N the frame
    // count), found by decoding the movie once in order. A picture that cannot
    // be had repeats the one before; when there is none at all (or the
    // download, the file or the movie fails) the frames come back unchanged.
    // The movie is downloaded for each call to "<UUID>-overlay.<ext>" in the
    // temporary folder and removed at the end. GUI thread.
    static QCoro::Task<QList<QImage>> applyAnimated(QString urlString, QList<QImage> frames);

    // --- laying overlays over movies (return at once; any thread) ---

    // The still stretched over every frame of the movie shown upright (its
    // display matrix applied), re-encoded at constant quality with its sound
    // copied, into "overlay-<UUID>.mp4" in the temporary folder.
    static void apply(const QImage& still, QUrl video, Completion completion);
    // The movie through the slow-motion pipeline with the animated overlay and
    // the still (saved as "<UUID>-overlay-still.png") on top, at the movie's
    // upright size (whole pixels, cut down) and `qualityMbps`.
    static void applyAnimated(QString urlString, std::optional<QImage> still, QUrl video, qint64 qualityMbps,
                              Completion completion);
    // The display size of the movie's first video track (its stored size under
    // its display matrix, both sides positive), or nothing.
    static QCoro::Task<std::optional<QSizeF>> orientedSize(QUrl url);
    // The picture as PNG, or nothing for a null picture.
    static std::optional<QByteArray> pngDataRepresentation(const QImage& image);

private:
    static std::optional<QSizeF> orientedSizeNow(const QString& path);
    static void setAnimatedURL(const QString& frameId, const std::optional<QString>& url);
    // Algorithm-1 downloads of every distinct address, one after another.
    static QCoro::Task<QHash<QString, QImage>> preload(QStringList urls);
};
