#include "TemplateElementListModel.h"

#include <QSet>

namespace {

template <typename T>
QVariant elementRoleValue(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

}  // namespace

TemplateElementListModel::TemplateElementListModel(QObject* parent) : QAbstractListModel(parent) {}

int TemplateElementListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_elements.size());
}

QVariant TemplateElementListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const RemoteTemplateElement& e = m_elements.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case ElementIdRole: return e.id;
    case KindRole: return e.kind;
    case XRole: return e.x;
    case YRole: return e.y;
    case WRole: return e.w;
    case HRole: return e.h;
    case RotationRole: return e.rotation;
    case OpacityRole: return e.opacity;
    case LockedRole: return e.locked;
    case FlipHRole: return e.flipH.value_or(false);
    case FlipVRole: return e.flipV.value_or(false);
    case SlotIndexRole: return elementRoleValue(e.slotIndex);
    case ShapeRole: return elementRoleValue(e.shape);
    case RadiusRole: return elementRoleValue(e.radius);
    case TextRole: return elementRoleValue(e.text);
    case FontFamilyRole: return elementRoleValue(e.fontFamily);
    case FontSizeRole: return elementRoleValue(e.fontSize);
    case FontWeightRole: return elementRoleValue(e.fontWeight);
    case AlignRole: return elementRoleValue(e.align);
    case ValignRole: return elementRoleValue(e.valign);
    case LineHeightRole: return elementRoleValue(e.lineHeight);
    case ColorRole: return elementRoleValue(e.color);
    case SrcRole: return elementRoleValue(e.src);
    case FitRole: return elementRoleValue(e.fit);
    case QrKindRole: return elementRoleValue(e.qrKind);
    case UrlRole: return elementRoleValue(e.url);
    default: return {};
    }
}

QHash<int, QByteArray> TemplateElementListModel::roleNames() const {
    return {{ElementIdRole, "elementId"}, {KindRole, "kind"},         {XRole, "x"},
            {YRole, "y"},                 {WRole, "w"},               {HRole, "h"},
            {RotationRole, "rotation"},   {OpacityRole, "opacity"},   {LockedRole, "locked"},
            {FlipHRole, "flipH"},         {FlipVRole, "flipV"},       {SlotIndexRole, "slotIndex"},
            {ShapeRole, "shape"},         {RadiusRole, "radius"},     {TextRole, "text"},
            {FontFamilyRole, "fontFamily"}, {FontSizeRole, "fontSize"}, {FontWeightRole, "fontWeight"},
            {AlignRole, "align"},         {ValignRole, "valign"},     {LineHeightRole, "lineHeight"},
            {ColorRole, "color"},         {SrcRole, "src"},           {FitRole, "fit"},
            {QrKindRole, "qrKind"},       {UrlRole, "url"}};
}

void TemplateElementListModel::replace(qsizetype row, const RemoteTemplateElement& element) {
    if (row < 0 || row >= m_elements.size()) return;
    m_elements[row] = element;
    const QModelIndex at = index(int(row));
    Q_EMIT dataChanged(at, at);
}

bool TemplateElementListModel::syncOneMove(const QList<RemoteTemplateElement>& target) {
    if (target.size() != m_elements.size()) return false;
    qsizetype first = 0;
    while (first < target.size() && target.at(first).id == m_elements.at(first).id) ++first;
    if (first == target.size()) return false;
    qsizetype last = target.size() - 1;
    while (last > first && target.at(last).id == m_elements.at(last).id) --last;
    if (last == first) return false;
    const auto sameIds = [&](qsizetype from, qsizetype count, qsizetype offset) {
        for (qsizetype k = from; k < from + count; ++k)
            if (target.at(k).id != m_elements.at(k + offset).id) return false;
        return true;
    };
    qsizetype source = -1;
    qsizetype destination = -1;
    // The row at `first` went down to `last`, or the row at `last` came up to `first`.
    if (target.at(last).id == m_elements.at(first).id && sameIds(first, last - first, 1)) {
        source = first;
        destination = last;
    } else if (target.at(first).id == m_elements.at(last).id && sameIds(first + 1, last - first, -1)) {
        source = last;
        destination = first;
    } else {
        return false;
    }
    beginMoveRows({}, int(source), int(source), {}, int(destination > source ? destination + 1 : destination));
    m_elements.move(source, destination);
    endMoveRows();
    for (qsizetype k = first; k <= last; ++k)
        if (!(m_elements.at(k) == target.at(k))) replace(k, target.at(k));
    return true;
}

void TemplateElementListModel::sync(const QList<RemoteTemplateElement>& target) {
    if (m_elements.isEmpty() && target.isEmpty()) return;

    // Nothing in common (another canvas): one removal and one insertion.
    bool shared = false;
    if (!m_elements.isEmpty() && !target.isEmpty()) {
        QSet<QString> ids;
        ids.reserve(m_elements.size());
        for (const RemoteTemplateElement& e : std::as_const(m_elements)) ids.insert(e.id);
        for (const RemoteTemplateElement& e : target) {
            if (ids.contains(e.id)) {
                shared = true;
                break;
            }
        }
    }
    if (!shared) {
        if (!m_elements.isEmpty()) {
            beginRemoveRows({}, 0, int(m_elements.size()) - 1);
            m_elements.clear();
            endRemoveRows();
        }
        if (!target.isEmpty()) {
            beginInsertRows({}, 0, int(target.size()) - 1);
            m_elements = target;
            endInsertRows();
        }
        return;
    }

    if (syncOneMove(target)) return;

    for (qsizetype i = 0; i < target.size(); ++i) {
        const RemoteTemplateElement& wanted = target.at(i);
        if (i < m_elements.size() && m_elements.at(i).id == wanted.id) {
            if (!(m_elements.at(i) == wanted)) replace(i, wanted);
            continue;
        }
        qsizetype found = -1;
        for (qsizetype j = i + 1; j < m_elements.size(); ++j) {
            if (m_elements.at(j).id == wanted.id) {
                found = j;
                break;
            }
        }
        if (found >= 0) {
            beginMoveRows({}, int(found), int(found), {}, int(i));
            m_elements.move(found, i);
            endMoveRows();
            if (!(m_elements.at(i) == wanted)) replace(i, wanted);
        } else {
            beginInsertRows({}, int(i), int(i));
            m_elements.insert(i, wanted);
            endInsertRows();
        }
    }
    if (m_elements.size() > target.size()) {
        beginRemoveRows({}, int(target.size()), int(m_elements.size()) - 1);
        m_elements.resize(target.size());
        endRemoveRows();
    }
}
