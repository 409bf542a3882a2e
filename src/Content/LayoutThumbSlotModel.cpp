#include "LayoutThumbSlotModel.h"

LayoutThumbSlotModel::LayoutThumbSlotModel(QObject* parent) : QAbstractListModel(parent) {}

void LayoutThumbSlotModel::setSlotList(QList<LayoutThumbSlot> slotList) {
    if (slotList == m_slots) return;
    if (slotList.size() == m_slots.size()) {
        m_slots = std::move(slotList);
        Q_EMIT dataChanged(index(0), index(int(m_slots.size()) - 1));
        return;
    }
    beginResetModel();
    m_slots = std::move(slotList);
    endResetModel();
}

int LayoutThumbSlotModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_slots.size());
}

QVariant LayoutThumbSlotModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_slots.size()) return QVariant();
    const LayoutThumbSlot& slot = m_slots.at(index.row());
    switch (role) {
    case FrameRole: return slot.frame;
    case ShowsDetailRole: return slot.showsDetail;
    case IconSizeRole: return slot.iconSize;
    case NumberTextRole: return slot.numberText;
    default: return QVariant();
    }
}

QHash<int, QByteArray> LayoutThumbSlotModel::roleNames() const {
    return {{FrameRole, "frame"}, {ShowsDetailRole, "showsDetail"}, {IconSizeRole, "iconSize"},
            {NumberTextRole, "numberText"}};
}
