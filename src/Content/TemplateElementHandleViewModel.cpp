/*
 * Turns drag distances and pointer positions on the canvas into a new place, size or angle for an
 * element in the editing model. Each change call passes usable() and beginDrag(), computes its
 * result and writes it through writeElement(); the matching end call closes the drag. The other
 * way round, elementsChanged leads to refreshElement(), whose copy in m_element feeds the box,
 * rotation, opacity and lock that the view reads. indexOf() needs a model, so its callers check
 * for one first.
 */
#include "TemplateElementHandleViewModel.h"

#include "Content/TemplateEditorView.h"
#include "Content/TemplateEditorViewModel.h"

#include <algorithm>
#include <cmath>

TemplateElementHandleViewModel::TemplateElementHandleViewModel(QObject* parent) : QObject(parent) {}

const QList<TemplateElementHandleViewModel::ResizeHandle>& TemplateElementHandleViewModel::allHandles() {
    static const QList<ResizeHandle> handles = {ResizeHandle::nw, ResizeHandle::n,  ResizeHandle::ne,
                                                ResizeHandle::e,  ResizeHandle::se, ResizeHandle::s,
                                                ResizeHandle::sw, ResizeHandle::w};
    return handles;
}

QString TemplateElementHandleViewModel::code(ResizeHandle handle) {
    switch (handle) {
    case ResizeHandle::nw: return QStringLiteral("nw");
    case ResizeHandle::n: return QStringLiteral("n");
    case ResizeHandle::ne: return QStringLiteral("ne");
    case ResizeHandle::e: return QStringLiteral("e");
    case ResizeHandle::se: return QStringLiteral("se");
    case ResizeHandle::s: return QStringLiteral("s");
    case ResizeHandle::sw: return QStringLiteral("sw");
    case ResizeHandle::w: return QStringLiteral("w");
    }
    // Reached when a number outside the enum was cast to a handle. handleCentre() then finds no
    // letters and answers the middle of the box.
    return QString();
}

QPointF TemplateElementHandleViewModel::handleCentre(int handle, double width, double height) {
    const QString letters = code(ResizeHandle(handle));
    // A code holds at most one of w and e, and one of n and s; a missing letter means the middle
    // of that side. On a 200 by 100 box, "ne" gives (200, 0) and "s" gives (100, 100).
    const double x = letters.contains(u'w') ? 0 : letters.contains(u'e') ? width : width / 2;
    const double y = letters.contains(u'n') ? 0 : letters.contains(u's') ? height : height / 2;
    return QPointF(x, y);
}

TemplateElementHandleViewModel::Box TemplateElementHandleViewModel::resized(ResizeHandle handle, Box start, double dx,
                                                                            double dy) {
    const QString letters = code(handle);
    Box box = start;
    // The left edge moves and the width gives up the same amount, so the right edge stays put: x
    // 100 and width 80 dragged by 30 become 130 and 50, still ending at 180. The top edge works
    // likewise.
    if (letters.contains(u'w')) {
        box.x = start.x + dx;
        box.w = start.w - dx;
    }
    if (letters.contains(u'e')) box.w = start.w + dx;
    if (letters.contains(u'n')) {
        box.y = start.y + dy;
        box.h = start.h - dy;
    }
    if (letters.contains(u's')) box.h = start.h + dy;
    // Also catches a handle pulled past the opposite edge: a width of 80 dragged by -100 on "e"
    // would be -20 and becomes 20.
    box.w = std::max(box.w, 20.0);
    box.h = std::max(box.h, 20.0);
    return box;
}

double TemplateElementHandleViewModel::knobRotation(QPointF location, QPointF centre) {
    const double dx = location.x() - centre.x();
    const double dy = location.y() - centre.y();
    // Canvas y grows downwards, hence -dy, and the swapped arguments put zero at the top instead
    // of the right. A pointer to the right gives 90, one below 180, one to the left -90.
    return std::round(std::atan2(dx, -dy) * 180.0 / M_PI);   // std::round: halves away from zero
}

TemplateEditorViewModel* TemplateElementHandleViewModel::viewModel() const { return m_viewModel; }

void TemplateElementHandleViewModel::setViewModel(TemplateEditorViewModel* model) {
    if (m_viewModel == model) return;
    disconnect(m_elementsConnection);
    m_viewModel = model;
    // A start state from the former model must not be carried into the new one.
    m_dragStart.reset();
    if (model)
        m_elementsConnection = connect(model, &TemplateEditorViewModel::elementsChanged, this,
                                       &TemplateElementHandleViewModel::refreshElement);
    Q_EMIT viewModelChanged();
    refreshElement();
}

void TemplateElementHandleViewModel::setElementId(const QString& id) {
    if (m_elementId == id) return;
    m_elementId = id;
    Q_EMIT elementIdChanged();
    refreshElement();
}

void TemplateElementHandleViewModel::setScale(double scale) {
    if (m_scale == scale) return;
    m_scale = scale;
    Q_EMIT scaleChanged();
    // box() depends on the scale but notifies through elementChanged, so the view would keep the
    // old box without this second signal.
    Q_EMIT elementChanged();
}

void TemplateElementHandleViewModel::refreshElement() {
    if (!m_viewModel) return;
    const qsizetype index = indexOf(m_elementId);
    if (index < 0) return;   // the view goes with its row
    const RemoteTemplateElement& now = m_viewModel->elements().at(index);
    // The model's signal covers the whole list; this keeps the view's bindings quiet when some
    // other element changed.
    if (m_element && *m_element == now) return;
    m_element = now;
    Q_EMIT elementChanged();
}

QRectF TemplateElementHandleViewModel::box() const {
    if (!m_element || !std::isfinite(m_scale) || !(m_scale > 0)) return QRectF();
    const QRectF box = TemplateEditorView::elementBox(*m_element, m_scale);
    // Nothing beyond what a screen can place (the scene graph works in floats).
    for (double value : {box.x(), box.y(), box.width(), box.height()}) {
        if (!std::isfinite(value) || std::abs(value) > 1e7) return QRectF();
    }
    return box;
}

double TemplateElementHandleViewModel::rotation() const {
    return m_element && std::isfinite(m_element->rotation) ? m_element->rotation : 0;
}

double TemplateElementHandleViewModel::elementOpacity() const {
    // With no element yet, or an opacity that is not finite, the answer is 0; 75 gives 0.75 and
    // 120 is held at 1.
    return m_element && std::isfinite(m_element->opacity) ? std::clamp(m_element->opacity / 100.0, 0.0, 1.0) : 0;
}

int TemplateElementHandleViewModel::layerDropDestination(int row, double dy, double rowHeight, int count) {
    // Input that cannot be worked with answers the row itself, which means no move.
    if (count <= 0 || row < 0 || row >= count || !(rowHeight > 0) || !std::isfinite(dy)) return row;
    const int target = std::clamp(row + int(std::lround(dy / rowHeight)), 0, count - 1);
    // The answer counts rows with the dragged one still in place, so a downward move needs one
    // more. Row 1 of 5 dragged by 90 at height 40 moves 2 rows to row 3 and gives 4; row 3 dragged
    // by -50 gives 2.
    return target > row ? target + 1 : target;
}

bool TemplateElementHandleViewModel::usable() const {
    return m_viewModel && std::isfinite(m_scale) && m_scale > 0;
}

qsizetype TemplateElementHandleViewModel::indexOf(const QString& id) const {
    const QList<RemoteTemplateElement>& elements = m_viewModel->elements();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements[i].id == id) return i;
    }
    return -1;
}

bool TemplateElementHandleViewModel::beginDrag() {
    // Later changes of the same drag stop here, which is what keeps it to one undo step.
    if (m_dragStart) return true;
    const qsizetype index = indexOf(m_elementId);
    if (index < 0) return false;
    // Held by value, so the start state does not follow the writes made during the drag. A missing
    // element has already returned above, before any history is recorded.
    const RemoteTemplateElement current = m_viewModel->elements().at(index);
    m_viewModel->pushHistory();
    m_dragStart = current;
    Q_EMIT isDraggingChanged();
    return true;
}

void TemplateElementHandleViewModel::endDrag() {
    if (!m_dragStart) return;
    m_dragStart.reset();
    Q_EMIT isDraggingChanged();
}

void TemplateElementHandleViewModel::moveChanged(QPointF translation) {
    if (!usable() || !beginDrag()) return;
    const RemoteTemplateElement& start = *m_dragStart;
    if (start.locked) return;
    // Always start plus the whole distance, so errors do not add up and an earlier snap is not
    // built upon. From x 100, 30 points at scale 0.5 give 160.
    double x = start.x + translation.x() / m_scale;
    double y = start.y + translation.y() / m_scale;
    const TemplateSnap snap = m_viewModel->computeSnap(start.id, x, y, start.w, start.h, m_scale);
    // Each axis snaps on its own; one without a snap keeps the plain dragged value.
    if (snap.x) x = *snap.x;
    if (snap.y) y = *snap.y;
    const qsizetype index = indexOf(start.id);
    if (index < 0) return;
    // Starts from the element as it is now, not from the start state, so only x and y are replaced
    // and other fields keep changes made meanwhile.
    RemoteTemplateElement moved = m_viewModel->elements().at(index);
    moved.x = x;
    moved.y = y;
    m_viewModel->writeElement(index, moved);
    m_viewModel->scheduleAutosave();
}

void TemplateElementHandleViewModel::moveEnded() {
    endDrag();
    if (m_viewModel) m_viewModel->setGuideLines(TemplateGuideLines{});
}

void TemplateElementHandleViewModel::resizeChanged(int handle, QPointF translation) {
    // The range check relies on w being the last enumerator, and comes before beginDrag() so that
    // a bad number records no undo step.
    if (!usable() || handle < 0 || handle > int(ResizeHandle::w) || !beginDrag()) return;
    const RemoteTemplateElement& start = *m_dragStart;
    const Box box = resized(ResizeHandle(handle), Box{start.x, start.y, start.w, start.h},
                            translation.x() / m_scale, translation.y() / m_scale);
    const std::optional<QString>& selected = m_viewModel->selectedElementID();
    if (!selected) return;
    const qsizetype index = indexOf(*selected);
    if (index < 0) return;
    RemoteTemplateElement element = m_viewModel->elements().at(index);
    element.x = box.x;
    element.y = box.y;
    element.w = box.w;
    element.h = box.h;
    m_viewModel->writeElement(index, element);
    m_viewModel->scheduleAutosave();
}

void TemplateElementHandleViewModel::resizeEnded() { endDrag(); }

void TemplateElementHandleViewModel::rotateChanged(QPointF location) {
    if (!usable() || !beginDrag()) return;
    const qsizetype own = indexOf(m_elementId);
    if (own < 0) return;
    const RemoteTemplateElement& now = m_viewModel->elements().at(own);
    // The centre in canvas points, to match the pointer: a 200 by 100 element at (100, 50) and
    // scale 0.5 has it at (100, 50). Turning leaves the box alone, so the centre holds still
    // during the drag.
    const QPointF centre((now.x + now.w / 2) * m_scale, (now.y + now.h / 2) * m_scale);
    const double angle = knobRotation(location, centre);
    const std::optional<QString>& selected = m_viewModel->selectedElementID();
    if (!selected) return;
    const qsizetype index = indexOf(*selected);
    if (index < 0) return;
    RemoteTemplateElement element = m_viewModel->elements().at(index);
    element.rotation = angle;
    m_viewModel->writeElement(index, element);
    m_viewModel->scheduleAutosave();
}

void TemplateElementHandleViewModel::rotateEnded() { endDrag(); }

// Only the selection changes, so neither an undo step nor an autosave is asked for here, and the
// scale does not matter.
void TemplateElementHandleViewModel::clicked() {
    if (!m_viewModel) return;
    m_viewModel->setSelectedElementID(m_elementId);
}
