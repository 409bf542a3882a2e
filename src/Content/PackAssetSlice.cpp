/*
 * Shows a window onto another list model by adding an offset to each row number, without copying
 * any rows. The list's resets and data changes are passed on through three stored connections,
 * which setAssets() replaces when the list changes. The setters keep first and length from going
 * negative, and shownRows() relies on that.
 */
#include "PackAssetSlice.h"

#include "Content/PackAssetListModel.h"

#include <algorithm>

void PackAssetSlice::setAssets(PackAssetListModel* assets) {
    if (m_assets == assets) return;
    beginResetModel();
    for (const QMetaObject::Connection& c : {m_resetStart, m_resetEnd, m_dataChanged}) disconnect(c);
    m_assets = assets;
    if (assets) {
        // The asset list changes only by resets.
        m_resetStart = connect(assets, &QAbstractItemModel::modelAboutToBeReset, this,
                               &PackAssetSlice::beginResetModel);
        m_resetEnd = connect(assets, &QAbstractItemModel::modelReset, this, &PackAssetSlice::endResetModel);
        m_dataChanged = connect(assets, &QAbstractItemModel::dataChanged, this, &PackAssetSlice::sourceDataChanged);
    }
    endResetModel();
    Q_EMIT assetsChanged();
}

// With 10 cards, first 8 and length 4 this gives 2; with first 12 the difference is -2 and it
// gives 0.
int PackAssetSlice::shownRows(int first, int length) const {
    if (!m_assets) return 0;
    return std::clamp(m_assets->count() - first, 0, length);
}

void PackAssetSlice::setFirst(int first) {
    first = std::max(0, first);
    if (first == m_first) return;
    // Every shown row now maps to a different card, so no insert or remove could describe the
    // change.
    beginResetModel();
    m_first = first;
    endResetModel();
    Q_EMIT rangeChanged();
}

void PackAssetSlice::setLength(int length) {
    length = std::max(0, length);
    if (length == m_length) return;
    const int before = shownRows(m_first, m_length);
    const int after = shownRows(m_first, length);
    // Row signals follow the visible count, not the length: with 10 cards and first 8, going from
    // 1 to 4 inserts row 1 alone, and from 4 to 6 nothing. m_length changes between begin and end
    // because rowCount() reads it.
    if (after > before) beginInsertRows({}, before, after - 1);
    else if (after < before) beginRemoveRows({}, after, before - 1);
    m_length = length;
    if (after > before) endInsertRows();
    else if (after < before) endRemoveRows();
    Q_EMIT rangeChanged();
}

int PackAssetSlice::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows(m_first, m_length);
}

QVariant PackAssetSlice::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    // Without a list rowCount() is 0, so the index check above has already returned.
    return m_assets->index(m_first + index.row()).data(role);
}

QHash<int, QByteArray> PackAssetSlice::roleNames() const {
    return m_assets ? m_assets->roleNames() : QHash<int, QByteArray>();
}

void PackAssetSlice::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles) {
    // Source rows 2 to 5 with first 4 and length 3 become rows 0 to 1; a change wholly outside the
    // window leaves top above bottom and is not passed on.
    const int top = std::max(topLeft.row() - m_first, 0);
    const int bottom = std::min(bottomRight.row() - m_first, rowCount() - 1);
    if (top <= bottom) Q_EMIT dataChanged(index(top), index(bottom), roles);
}
