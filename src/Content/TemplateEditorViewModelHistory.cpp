// The editing model's undo history: whole-canvas snapshots.

#include "TemplateEditorViewModel.h"

// The values are positional and must stay in the order of the snapshot's fields.
TemplateEditorSnapshot TemplateEditorViewModel::snapshotNow() const {
    return {m_elements, m_canvasWidth, m_canvasHeight, m_backgroundColor, m_backgroundImageUrl};
}

void TemplateEditorViewModel::showCanvas(const Snapshot& snapshot) {
    setElements(snapshot.elements);
    setCanvasWidth(snapshot.width);
    setCanvasHeight(snapshot.height);
    setBackgroundColor(snapshot.backgroundColor);
    setBackgroundImageUrl(snapshot.backgroundImageUrl);
}

// Shows the snapshot and queues a save; showCanvas() alone is for a canvas that needs no saving.
void TemplateEditorViewModel::apply(const Snapshot& snapshot) {
    showCanvas(snapshot);
    scheduleAutosave();
}

// Call this before changing the canvas, since it records the state to return to. A new step also
// drops whatever could be redone.
void TemplateEditorViewModel::pushHistory() {
    m_history.append(snapshotNow());
    if (m_history.size() > historyLimit) m_history.remove(0, m_history.size() - historyLimit);
    m_future.clear();
    Q_EMIT historyChanged();
}

void TemplateEditorViewModel::clearHistory() {
    m_history.clear();
    m_future.clear();
    Q_EMIT historyChanged();
}

// With history [A, B] and C on the canvas, undo leaves history [A] and future [C] and shows B;
// redo() then restores exactly the first state.
void TemplateEditorViewModel::undo() {
    if (m_history.isEmpty()) return;
    const Snapshot previous = m_history.takeLast();
    m_future.append(snapshotNow());
    Q_EMIT historyChanged();
    apply(previous);
}

void TemplateEditorViewModel::redo() {
    if (m_future.isEmpty()) return;
    const Snapshot next = m_future.takeLast();
    m_history.append(snapshotNow());
    Q_EMIT historyChanged();
    apply(next);
}
