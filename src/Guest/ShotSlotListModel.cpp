/*
 * Backs the shot strips with one row per slot, each pairing a preview with whether it was taken.
 * setSlots() brings the rows to the requested length and picture state; the views then read them
 * through data(). Removal, update and insertion run in that order.
 */
#include "Guest/ShotSlotListModel.h"

#include <algorithm>

ShotSlotListModel::ShotSlotListModel(QObject* parent) : QAbstractListModel(parent) {}

void ShotSlotListModel::setSlots(const QList<QImage>& previews, qsizetype slotCount) {
    const qsizetype count = std::max<qsizetype>(0, slotCount);
    const qsizetype old = m_slots.size();
    const auto slotAt = [&previews](qsizetype i) {
        return i < previews.size() ? Slot{previews.at(i), true} : Slot{};
    };
    if (count < old) {
        // With 4 rows and slotCount 2, rows 2 to 3 go first, so the loop below compares just rows
        // 0 and 1.
        beginRemoveRows({}, int(count), int(old - 1));
        m_slots.resize(count);
        endRemoveRows();
    }
    for (qsizetype i = 0; i < std::min(count, old); ++i) {
        const Slot slot = slotAt(i);
        // The cache key stands in for a pixel comparison: copies of one QImage share it, while an
        // equal picture decoded again has another key and is announced as changed.
        if (slot.taken == m_slots.at(i).taken && slot.image.cacheKey() == m_slots.at(i).image.cacheKey()) continue;
        m_slots[i] = slot;
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed, {ImageRole, TakenRole});
    }
    if (count > old) {
        beginInsertRows({}, int(old), int(count - 1));
        for (qsizetype i = old; i < count; ++i) m_slots.append(slotAt(i));
        endInsertRows();
    }
}

int ShotSlotListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_slots.size()); }

QVariant ShotSlotListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Slot& slot = m_slots.at(index.row());
    switch (role) {
    case ImageRole: return QVariant::fromValue(slot.image);
    case TakenRole: return slot.taken;
    case NumberRole: return index.row() + 1;
    default: return {};
    }
}

QHash<int, QByteArray> ShotSlotListModel::roleNames() const {
    return {{ImageRole, "image"}, {TakenRole, "taken"}, {NumberRole, "number"}};
}
