#pragma once

#include "Model/RemoteTemplate.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

// What an editor draws beyond the print; all off for the print, which
// ignores these fields.
struct TemplateEditorDrawing {
    bool turnsPictures = false;   // photo slots and images turned by `rotation`
    bool fitsPictures = false;    // an image's `fit`: "contain" fits, "fill" stretches
    bool absentWeightRegular = false;   // a text without `fontWeight` regular, where the print draws it bold
};

// Lays a guest's shots into a print template: background colour and picture,
// the shots in the photo slots, the template's own pictures and its texts with
// the event's name and date filled in. It also cuts shots to the shape of the
// slot (or output size) that will show them.
//
// A composition at scale s draws trunc(width x s) x trunc(height x s) pixels
// (premultiplied ARGB, starting transparent) and returns them with a device
// pixel ratio of s, so the image's device-independent size is the template's
// size in units. No I/O: every picture must be in `preloadedImages` (filled
// from the remote image cache by the caller).
//
// Pure functions of their arguments and the event name and date, which the
// live settings write on the GUI thread; any thread may compose. Canvases come
// from the image buffer pool. Failures give nothing; nothing throws.
class TemplateCompositor {
public:
    TemplateCompositor() = delete;

    // A canvas larger than this many pixels on a side (or not a finite
    // number) gives nothing, before anything is allocated.
    static constexpr double maximumCanvasSide = 20000;

    static QString eventName();
    static void setEventName(const QString& name);

    static std::optional<QDateTime> eventDate();
    static void setEventDate(const std::optional<QDateTime>& date);

    // The finished picture; of a two-up design (two identical strips side by
    // side) only the left strip. Shots are in capture order and go to the
    // photo slots in ascending slot order.
    static std::optional<QImage> compose(const RemoteTemplate& design, const QList<QImage>& capturedShots,
                                         const QHash<QString, QImage>& preloadedImages, double scale);

    // Fills the event tokens "{event name}" and "{event date}" (any letter
    // case, a space or an underscore between the words, blanks inside the
    // braces) with the event's name and its date in the user's locale (long
    // style, no weekday; empty without a date). Values go in literally.
    static QString resolveEventText(const QString& text);

    // The shot cut, centred, to the aspect (width / height) of the slot that
    // shows shot `shotIndex`, or of an output size. One point per pixel;
    // nothing for an index outside the slots, an empty slot or a bad aspect.
    static std::optional<QImage> croppedToMatchTemplate(const QImage& shot, const RemoteTemplate& design,
                                                        qint64 shotIndex);
    static std::optional<QImage> croppedToAspect(const QImage& shot, double aspect);

    using EditorDrawing = TemplateEditorDrawing;

    // Draws one element as the print does, at `scale` pixels per template
    // pixel, into a painter whose device reports 72 dots per inch (a font's
    // point size is then its size in pixels). `picture` is the shot of a
    // photo slot or the picture of an image element; without one those draw
    // nothing. Kinds other than photo slots, images and texts draw nothing.
    // The caller sets the painter's render hints.
    static void drawElement(QPainter& painter, const RemoteTemplateElement& element, const QImage& picture,
                            double scale, const EditorDrawing& editor = {});

    // Dots per metre that make a point one pixel (72 dots per inch).
    static constexpr int canvasDotsPerMeter = 2835;

private:
    static std::optional<QImage> composeFull(const RemoteTemplate& design, const QList<QImage>& capturedShots,
                                             const QHash<QString, QImage>& preloadedImages, double scale);
    static std::optional<QColor> hexColor(const QString& text);
    static void drawAspectFill(QPainter& painter, const QImage& image, const QRectF& rect);
    // FontLibrary::templateFace() at `pixelSize` (fractions kept).
    static QFont nsFont(const std::optional<QString>& family, QFont::Weight weight, double pixelSize);
    static void drawPhoto(QPainter& painter, const RemoteTemplateElement& element, const QImage& shot,
                          const QRectF& rect, double scale);
    static void drawText(QPainter& painter, const RemoteTemplateElement& element, const QRectF& rect, double scale,
                         bool absentWeightRegular);
};

// A copy of the template whose text elements holding "{" have their tokens
// filled (TemplateCompositor::resolveEventText); everything else unchanged.
RemoteTemplate resolvingEventText(const RemoteTemplate& design);
