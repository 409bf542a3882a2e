/*
 * Presents a flat list of clip ids and turns each new list into model signals. setIds() first
 * works out which old ids survive. If they lead the new list in their old order, rows are removed
 * and appended; otherwise the model resets.
 */
#include "VaClipIdListModel.h"

int VaClipIdListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_ids.size()); }

QVariant VaClipIdListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_ids.size() || role != ClipIdRole) return {};
    return m_ids.at(index.row());
}

QHash<int, QByteArray> VaClipIdListModel::roleNames() const { return {{ClipIdRole, "clipId"}}; }

void VaClipIdListModel::setIds(const QStringList& ids) {
    if (ids == m_ids) return;
    // The ids kept, in their old order, must be the new list's start.
    QStringList kept;
    for (const QString& id : m_ids)
        if (ids.contains(id)) kept.append(id);
    const bool onlyDropsAndAppends = ids.mid(0, kept.size()) == kept;
    if (!onlyDropsAndAppends) {
        beginResetModel();
        m_ids = ids;
        endResetModel();
        Q_EMIT countChanged();
        return;
    }
    // Going from the last row up keeps lower row numbers valid: [a, b, c] to [b, d] removes rows 2
    // and 0, then inserts d at 1.
    for (int row = int(m_ids.size()) - 1; row >= 0; --row) {
        if (ids.contains(m_ids.at(row))) continue;
        beginRemoveRows({}, row, row);
        m_ids.removeAt(row);
        endRemoveRows();
    }
    if (ids.size() > m_ids.size()) {
        beginInsertRows({}, int(m_ids.size()), int(ids.size()) - 1);
        m_ids = ids;
        endInsertRows();
    }
    Q_EMIT countChanged();
}
