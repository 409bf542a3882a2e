#pragma once

#include "Content/TemplateOutputTarget.h"
#include "Model/RemoteTemplateElement.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The template editor screen's rules that need no state: element names and
// symbols, the canvas fit, where guides and element boxes land, the layer
// drag, and the toolbar's texts. The screen itself is TemplateEditorView.qml
// over TemplateEditorViewState. Pure functions, any thread.
class TemplateEditorView {
public:
    TemplateEditorView() = delete;

    // An element's display name and row symbol by kind.
    static QString label(const RemoteTemplateElement& element);
    static QString icon(const QString& kind);
    // "Normal", "AI", "GIF", "Boomerang", or "Video" for any other kind.
    static QString modeKindTitle(const QString& kind);
    // "<Type> overlay frame", each word of the type capitalised.
    static QString overlayBadge(const QString& overlayType);

    // Canvas points per template pixel for a canvas in a column, 40 points of
    // margin on every side, no upper bound. Nothing when the result is not a
    // positive finite number (an empty canvas, a column smaller than its
    // margins): such a canvas is not drawn and takes no gestures.
    static std::optional<double> fitScale(QSizeF column, double canvasWidth, double canvasHeight);
    // The element box in canvas points: (x·s, y·s) with |w·s| × |h·s|.
    static QRectF elementBox(const RemoteTemplateElement& element, double scale);

    // A background address that plays as a video: it parses as a URL whose
    // path extension, lower-cased, is mp4, mov or webm.
    static bool isVideoURL(const QString& text);
    // What the canvas draws behind the elements.
    enum class Background { video, picture, checkerboard, colour };
    static Background background(const std::optional<QString>& imageUrl, const QString& colour);

    // A drag of layer rows (offsets from the top, front-most element first)
    // to the row offset `destination`, applied to the back-to-front element
    // list: the moved elements keep their order. Offsets outside the list
    // are ignored.
    static QList<RemoteTemplateElement> movedLayers(const QList<RemoteTemplateElement>& elements,
                                                   const QList<int>& rows, int destination);

    // --- Canvas inspector texts.
    struct GifOutputPreset {
        QString key;
        QString label;
    };
    // The output size menu's rows, in menu order.
    static const QList<GifOutputPreset>& gifOutputPresets();
    // The label of the first preset whose pixel size equals width × height
    // in either orientation, else "Custom (W×H)".
    static QString gifPresetLabel(qint64 width, qint64 height);
    // "GIF" for the gif mode kind, "Video" for every other kind.
    static QString outputKindTitle(const QString& modeKind);
    // The status box sentence: whether the canvas matches the target, the
    // event's name and the target's size (no grouping), and the note on
    // other sizes when the events differ.
    static QString outputStatusText(const TemplateOutputTarget& target, bool matches, const QString& modeKind);
    // "Resize to W×H" for the target.
    static QString resizeToText(const TemplateOutputTarget& target);
    // The sentence shown when no event gives a target.
    static QString assignText(const QString& modeKind);

    // The choosers' file name filters, each extension in both letter cases
    // (file dialogs here match patterns case-sensitively).
    static QStringList imageNameFilters();
    static QStringList videoNameFilters();
    static QStringList fontNameFilters();
    // MIME types of uploads, by the file's extension in lower case.
    static QString imageMimeType(const QString& fileName);
    static QString videoMimeType(const QString& fileName);
};
