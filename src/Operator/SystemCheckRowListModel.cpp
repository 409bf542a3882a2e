/*
 * Presents a list of check items, owned elsewhere, to the screen as flat rows, reading each value
 * on demand.
 */
#include "SystemCheckRowListModel.h"

// Binds to the caller's list without copying it, so that list must outlive this model.
SystemCheckRowListModel::SystemCheckRowListModel(const QList<SystemCheckItem>& items, QObject* parent)
    : QAbstractListModel(parent), m_items(items) {}

void SystemCheckRowListModel::rowChanged(int row) {
    const QModelIndex changed = index(row);
    // Names only the roles a status change affects; title and position stay as they were.
    Q_EMIT dataChanged(changed, changed, {StateRole, TextRole});
}

int SystemCheckRowListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SystemCheckRowListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const SystemCheckItem& item = m_items.at(index.row());
    switch (role) {
    case TitleRole: return item.title;
    case StateRole: return item.status.stateName();
    case TextRole: return item.status.text();
    case IsLastRole: return index.row() == m_items.size() - 1;
    default: return {};
    }
}

QHash<int, QByteArray> SystemCheckRowListModel::roleNames() const {
    return {{TitleRole, "title"}, {StateRole, "statusState"}, {TextRole, "statusText"}, {IsLastRole, "isLast"}};
}
