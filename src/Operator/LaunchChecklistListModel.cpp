#include "Operator/LaunchChecklistListModel.h"

void LaunchChecklistListModel::setRows(const QList<Row>& rows) {
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row) == m_rows.at(row)) continue;
        m_rows[row] = rows.at(row);
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at);
    }
}

int LaunchChecklistListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LaunchChecklistListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case TitleRole: return row.title;
    case ValueRole: return row.value;
    case OkRole: return row.ok;
    case IsLastRole: return index.row() == m_rows.size() - 1;
    }
    return {};
}

QHash<int, QByteArray> LaunchChecklistListModel::roleNames() const {
    return {{TitleRole, "title"}, {ValueRole, "value"}, {OkRole, "ok"}, {IsLastRole, "isLast"}};
}
