// The editing model's layout modes, per-mode canvases and canvas size.

#include "TemplateEditorViewModel.h"

#include "Media/GifOutputProcessor.h"

#include <cmath>

void TemplateEditorViewModel::setLayoutMode(const TemplateLayoutModes::TemplateLayoutMode& value) {
    if (value == m_layoutMode) return;
    const TemplateLayoutMode old = m_layoutMode;
    // Set before the switch so that the code it runs already sees the new mode. The mode signals
    // wait until the new canvas is in place.
    m_layoutMode = value;
    switchLayoutMode(old, value);
    Q_EMIT layoutModeChanged();
    Q_EMIT designedChanged();
}

// Works in three steps: put the outgoing canvas away, reset the history and selection, then show
// the incoming canvas. The normal canvas is kept in m_templ, the variants in m_stashes.
void TemplateEditorViewModel::switchLayoutMode(TemplateLayoutMode from, TemplateLayoutMode to) {
    // Must come first: the member fields still hold the outgoing mode's canvas and are overwritten
    // further down.
    const Snapshot shown = snapshotNow();
    if (from != TemplateLayoutMode::normal) {
        m_stashes[from] = shown;
        // Leaving a variant is enough to mark it as designed, whether or not it was edited.
        m_designed.insert(from);
        // Its autosave would otherwise wait until the variant is shown again.
        if (m_autosavePending) {
            cancelAutosave();
            // The write names the outgoing mode and its layout explicitly, because m_layoutMode
            // already holds the new mode.
            runSave(VariantWrite{from, layoutOf(shown)});
        }
    } else if (m_templ) {
        // Without this copy, coming back to normal would show the canvas as it was before the
        // edits, since that branch reads m_templ.
        RemoteTemplate templ = *m_templ;
        templ.elements = shown.elements;
        templ.width = shown.width;
        templ.height = shown.height;
        templ.backgroundColor = shown.backgroundColor;
        templ.backgroundImageUrl = shown.backgroundImageUrl;
        setTempl(templ);
    }

    // Snapshots don't record their mode, so an undo across a switch would put one mode's canvas
    // into another.
    clearHistory();
    setSelectedElementID(std::nullopt);

    if (to == TemplateLayoutMode::normal) {
        if (!m_templ) return;
        showCanvas({m_templ->elements, m_templ->width, m_templ->height, m_templ->backgroundColor,
                    m_templ->backgroundImageUrl});
        return;
    }
    // Normal mode has returned above; the dereference relies on blankCanvas() giving a value for
    // the other modes.
    Snapshot blank = *TemplateLayoutModeRules::blankCanvas(to);
    if (TemplateLayoutModeRules::isOverlay(to)) {
        // A new overlay takes the size of the events' output when one is known, and otherwise
        // keeps the blank's own size.
        if (const auto target =
                outputTarget(TemplateLayoutModeRules::kind(to), TemplateLayoutModeRules::isLandscape(to))) {
            blank.width = target->width;
            blank.height = target->height;
        }
    }
    const auto stash = m_stashes.find(to);
    // A stashed canvas wins over the blank and keeps its own size, even if the output target
    // differs by now.
    apply(stash != m_stashes.end() ? stash->second : blank);
}

bool TemplateEditorViewModel::isCurrentVariantDesigned() const {
    return m_layoutMode == TemplateLayoutMode::normal || m_designed.count(m_layoutMode) > 0;
}

void TemplateEditorViewModel::clearCurrentVariant() {
    if (m_layoutMode == TemplateLayoutMode::normal) return;
    // Recorded before the canvas is blanked, so undo can bring the elements back.
    pushHistory();
    m_stashes.erase(m_layoutMode);
    m_designed.erase(m_layoutMode);
    Q_EMIT designedChanged();
    apply(*TemplateLayoutModeRules::blankCanvas(m_layoutMode));
}

// Gives nothing for a kind other than gif or video, or when there are no events. The first event
// decides the size, and `mixed` tells that another event uses a different one.
std::optional<TemplateOutputTarget> TemplateEditorViewModel::outputTarget(const QString& kind, bool landscape) const {
    const bool gif = kind == QLatin1String("gif");
    if (!gif && kind != QLatin1String("video")) return std::nullopt;
    if (m_outputEvents.isEmpty()) return std::nullopt;
    const auto key = [gif](const TemplateOutputEvent& event) { return gif ? event.gifOutputSize : event.videoOutputSize; };
    const TemplateOutputEvent& first = m_outputEvents.first();
    const QString firstKey = key(first);
    const QSize size = GifOutputProcessor::size(firstKey);
    const qint64 longEdge = std::max(size.width(), size.height());
    const qint64 shortEdge = std::min(size.width(), size.height());
    TemplateOutputTarget target;
    // Only the two edge lengths are taken from the preset, not its orientation: 480 by 640 gives
    // 640 by 480 in landscape and 480 by 640 in portrait.
    target.width = landscape ? longEdge : shortEdge;
    target.height = landscape ? shortEdge : longEdge;
    target.eventName = first.name;
    target.mixed = std::any_of(m_outputEvents.cbegin(), m_outputEvents.cend(),
                               [&](const TemplateOutputEvent& event) { return key(event) != firstKey; });
    return target;
}

// Each axis scales on its own. From 1000 by 500 to 500 by 1000 the factors are 0.5 and 2, so an
// element at 100, 100 sized 200 by 50 moves to 50, 200 and becomes 100 by 100.
void TemplateEditorViewModel::resizeCanvas(qint64 width, qint64 height) {
    pushHistory();
    if (!m_elements.isEmpty()) {
        // The factors need the old canvas size, so they are worked out before the setters below;
        // the floor of 1 avoids dividing by zero.
        const double sx = double(width) / double(std::max<qint64>(m_canvasWidth, 1));
        const double sy = double(height) / double(std::max<qint64>(m_canvasHeight, 1));
        QList<RemoteTemplateElement> scaled = m_elements;
        for (RemoteTemplateElement& element : scaled) {
            element.x = std::round(element.x * sx);
            element.y = std::round(element.y * sy);
            element.w = std::round(element.w * sx);
            element.h = std::round(element.h * sy);
        }
        setElements(scaled);
    }
    setCanvasWidth(width);
    setCanvasHeight(height);
    scheduleAutosave();
}

void TemplateEditorViewModel::applyGifOutputSize(const QString& key) {
    const QSize size = GifOutputProcessor::size(key);
    pushHistory();
    const qint64 longEdge = std::max(size.width(), size.height());
    const qint64 shortEdge = std::min(size.width(), size.height());
    // Keeps the canvas's present orientation, with a square one treated as landscape: an 800 by
    // 600 canvas given a 480 by 640 preset becomes 640 by 480. Elements are not rescaled here,
    // unlike in resizeCanvas().
    if (m_canvasWidth < m_canvasHeight) {
        setCanvasWidth(shortEdge);
        setCanvasHeight(longEdge);
    } else {
        setCanvasWidth(longEdge);
        setCanvasHeight(shortEdge);
    }
    scheduleAutosave();
}
