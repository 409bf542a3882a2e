// The editing model's element operations and snapping.

#include "TemplateEditorViewModel.h"

#include "Core/UuidText.h"

#include <QUuid>
#include <QHash>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// The smallest width and height an inspector writes.
constexpr double inspectorMinimumSide = 20;

// The type is checked before converting because QVariant would also turn a bool or a numeric
// string into a double. NaN and infinities are refused as well.
std::optional<double> inspectorFieldNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const double number = value.toDouble();
        if (!std::isfinite(number)) return std::nullopt;
        return number;
    }
    default:
        return std::nullopt;
    }
}

// Writes `field` of `element`; false when the field or the value's type is
// not one the inspectors write.
bool writeInspectorField(RemoteTemplateElement& element, const QString& field, const QVariant& value) {
    // The tables map field names to member pointers and are built once, on first use. A new plain
    // field needs only an entry here; one with a limit needs its own branch below.
    static const QHash<QString, double RemoteTemplateElement::*> plainNumbers{
        {QStringLiteral("x"), &RemoteTemplateElement::x},
        {QStringLiteral("y"), &RemoteTemplateElement::y},
        {QStringLiteral("rotation"), &RemoteTemplateElement::rotation},
        {QStringLiteral("opacity"), &RemoteTemplateElement::opacity},
    };
    static const QHash<QString, std::optional<QString> RemoteTemplateElement::*> texts{
        {QStringLiteral("shape"), &RemoteTemplateElement::shape},
        {QStringLiteral("text"), &RemoteTemplateElement::text},
        {QStringLiteral("fontFamily"), &RemoteTemplateElement::fontFamily},
        {QStringLiteral("color"), &RemoteTemplateElement::color},
        {QStringLiteral("align"), &RemoteTemplateElement::align},
        {QStringLiteral("fit"), &RemoteTemplateElement::fit},
        {QStringLiteral("qrKind"), &RemoteTemplateElement::qrKind},
        {QStringLiteral("url"), &RemoteTemplateElement::url},
    };
    static const QHash<QString, std::optional<bool> RemoteTemplateElement::*> flips{
        {QStringLiteral("flipH"), &RemoteTemplateElement::flipH},
        {QStringLiteral("flipV"), &RemoteTemplateElement::flipV},
    };

    if (const auto member = texts.constFind(field); member != texts.cend()) {
        // No conversion takes place: a number offered for a text field is refused. An empty string
        // is stored as a present value, not as an absent one.
        if (value.typeId() != QMetaType::QString) return false;
        element.*(*member) = value.toString();
        return true;
    }
    if (const auto member = flips.constFind(field); member != flips.cend()) {
        if (value.typeId() != QMetaType::Bool) return false;
        element.*(*member) = value.toBool();
        return true;
    }
    if (field == QLatin1String("locked")) {
        if (value.typeId() != QMetaType::Bool) return false;
        element.locked = value.toBool();
        return true;
    }
    // Every field left takes a number. An unknown name is refused either here, for a value that is
    // not a number, or in the last branch.
    const std::optional<double> number = inspectorFieldNumber(value);
    if (!number) return false;
    if (const auto member = plainNumbers.constFind(field); member != plainNumbers.cend()) {
        element.*(*member) = *number;
    } else if (field == QLatin1String("w")) {
        // Both 5 and -30 become 20, so a box cannot be turned inside out from an inspector.
        element.w = std::max(*number, inspectorMinimumSide);
    } else if (field == QLatin1String("h")) {
        element.h = std::max(*number, inspectorMinimumSide);
    } else if (field == QLatin1String("radius")) {
        // -4 becomes 0; positive values are kept as given.
        element.radius = *number > 0 ? *number : 0.0;
    } else if (field == QLatin1String("fontSize")) {
        element.fontSize = *number;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool TemplateEditorViewModel::setSelectedElementField(const QString& field, const QVariant& value) {
    const qsizetype index = selectedIndex();
    if (index < 0) return false;
    // The edit is made on a copy, so a refused field or value leaves the list, its rows and the
    // autosave delay untouched.
    RemoteTemplateElement changed = m_elements.at(index);
    if (!writeInspectorField(changed, field, value)) return false;
    writeElement(index, changed);
    scheduleAutosave();
    return true;
}

void TemplateEditorViewModel::addElement(const RemoteTemplateElement& element) {
    // Comes before the list changes, so that the undo step holds the canvas without the new
    // element. The other operations that record a step keep the same order.
    pushHistory();
    QList<RemoteTemplateElement> list = m_elements;
    // The list runs from back to front, so an appended element lands on top.
    list.append(element);
    setElements(list);
    // Selected after the list is set, so that the id already names an element when observers look
    // it up.
    setSelectedElementID(element.id);
    scheduleAutosave();
}

void TemplateEditorViewModel::removeSelected() {
    if (!m_selectedElementID) return;
    pushHistory();
    // The id is copied, as the selection is cleared below. Every element with this id is removed,
    // not just the first.
    const QString id = *m_selectedElementID;
    QList<RemoteTemplateElement> list = m_elements;
    list.removeIf([&id](const RemoteTemplateElement& e) { return e.id == id; });
    setElements(list);
    setSelectedElementID(std::nullopt);
    scheduleAutosave();
}

void TemplateEditorViewModel::duplicateSelected() {
    const qsizetype index = selectedIndex();
    if (index < 0) return;
    pushHistory();
    RemoteTemplateElement copy = m_elements.at(index);
    // The copy needs its own id: lookups take the first match, so with a shared id the selection
    // would stay on the original.
    copy.id = uuidText(QUuid::createUuid());
    // Shifted so the copy does not cover the original exactly: one at (100, 50) gives a copy at
    // (120, 70). It goes to the very front, not directly above the original.
    copy.x += 20;
    copy.y += 20;
    QList<RemoteTemplateElement> list = m_elements;
    list.append(copy);
    setElements(list);
    setSelectedElementID(copy.id);
    scheduleAutosave();
}

// Moves by template pixels in place, through a single row. No undo step is recorded here, so a
// caller that wants one calls pushHistory() first.
void TemplateEditorViewModel::nudgeSelected(double dx, double dy) {
    const qsizetype index = selectedIndex();
    if (index < 0) return;
    RemoteTemplateElement moved = m_elements.at(index);
    moved.x += dx;
    moved.y += dy;
    writeElement(index, moved);
    scheduleAutosave();
}

void TemplateEditorViewModel::bringToFront() {
    const qsizetype index = selectedIndex();
    if (index < 0) return;
    pushHistory();
    QList<RemoteTemplateElement> list = m_elements;
    // The elements above it each drop one place and keep their order: moving B in [A, B, C, D]
    // gives [A, C, D, B].
    list.move(index, list.size() - 1);
    setElements(list);
    scheduleAutosave();
}

void TemplateEditorViewModel::sendToBack() {
    const qsizetype index = selectedIndex();
    if (index < 0) return;
    pushHistory();
    QList<RemoteTemplateElement> list = m_elements;
    // The elements below it each rise one place: moving C in [A, B, C, D] gives [C, A, B, D].
    list.move(index, 0);
    setElements(list);
    scheduleAutosave();
}

void TemplateEditorViewModel::moveForward() {
    const qsizetype index = selectedIndex();
    // Leaves before pushHistory() when the element is already in front, so no undo step without a
    // change is recorded.
    if (index < 0 || index == m_elements.size() - 1) return;
    pushHistory();
    QList<RemoteTemplateElement> list = m_elements;
    list.swapItemsAt(index, index + 1);
    setElements(list);
    scheduleAutosave();
}

void TemplateEditorViewModel::moveBackward() {
    const qsizetype index = selectedIndex();
    // Covers both no selection (-1) and an element already at the back (0).
    if (index <= 0) return;
    pushHistory();
    QList<RemoteTemplateElement> list = m_elements;
    list.swapItemsAt(index, index - 1);
    setElements(list);
    scheduleAutosave();
}

namespace {

// The guides of one axis in candidate order: the canvas's start, middle and
// end, then each other element's start, middle and end. Nothing is built:
// the candidates are visited where they lie.
struct SnapAxis {
    double canvas;
    bool vertical;  // x positions (vertical guides)
    // Held by reference, so an axis must not outlive the list and id it was made from;
    // computeSnap() uses it only within its own call.
    const QList<RemoteTemplateElement>& elements;
    const QString& movingId;

    // The candidate nearest to `value` within `threshold`; of equal
    // distances the first in order.
    std::optional<double> nearest(double value, double threshold) const {
        std::optional<double> best;
        double bestDistance = 0;
        const auto consider = [&](double candidate) {
            const double distance = std::abs(candidate - value);
            // The threshold itself still counts. The strict comparison keeps the earlier candidate
            // on a tie, so a canvas guide beats an element's guide at the same distance.
            if (distance <= threshold && (!best || distance < bestDistance)) {
                best = candidate;
                bestDistance = distance;
            }
        };
        // A canvas 1200 wide offers 0, 600 and 1200.
        consider(0);
        consider(canvas * 0.5);
        consider(canvas);
        for (const RemoteTemplateElement& e : elements) {
            // The moving element is still in the list at its stored position; without this it
            // would snap to itself.
            if (e.id == movingId) continue;
            // An element with x 100 and w 300 offers 100, 250 and 400 on the x axis.
            const double start = vertical ? e.x : e.y;
            const double size = vertical ? e.w : e.h;
            consider(start);
            consider(start + size * 0.5);
            consider(start + size);
        }
        return best;
    }

    // Start edge, then middle, then end edge: the first that finds a guide.
    std::pair<std::optional<double>, QList<double>> snap(double start, double size, double threshold) const {
        // The order decides, not the distance: a start edge within the threshold wins over a
        // closer middle. With size 200, start 497, threshold 6 and only a 1200 canvas, the start
        // finds nothing, the middle at 597 finds 600, and the new start is 500 with the guide at
        // 600.
        if (const auto guide = nearest(start, threshold)) return {*guide, {*guide}};
        if (const auto guide = nearest(start + size * 0.5, threshold)) return {*guide - size * 0.5, {*guide}};
        if (const auto guide = nearest(start + size, threshold)) return {*guide - size, {*guide}};
        return {std::nullopt, {}};
    }
};

}  // namespace

TemplateSnap TemplateEditorViewModel::computeSnap(const QString& id, double x, double y, double w, double h,
                                                  double scale) {
    // Converts 6 canvas points to template pixels, so the pull feels the same at every zoom: 12
    // pixels at scale 0.5, 3 at scale 2. The lower bound avoids dividing by zero and caps the
    // threshold at 600.
    const double threshold = 6.0 / std::max(scale, 0.01);
    // Horizontal movement is measured against the width and yields vertical guide lines, hence the
    // true flag; the other axis is the reverse.
    const SnapAxis horizontal{double(m_canvasWidth), true, m_elements, id};
    const SnapAxis vertical{double(m_canvasHeight), false, m_elements, id};
    auto [snappedX, v] = horizontal.snap(x, w, threshold);
    auto [snappedY, hLines] = vertical.snap(y, h, threshold);
    // Written on every call, also with empty lists, so guides from the previous step vanish once
    // nothing is close.
    setGuideLines(TemplateGuideLines{std::move(v), std::move(hLines)});
    // An axis that found no guide returns no value. The element itself is not moved here; the
    // result is only handed back.
    return {snappedX, snappedY};
}
