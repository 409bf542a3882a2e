#include "Operator/EventToggleTileListModel.h"

EventToggleTileListModel::EventToggleTileListModel(QList<Tile> tiles, IsOn isOn, QObject* parent)
    : QAbstractListModel(parent), m_tiles(std::move(tiles)), m_isOn(std::move(isOn)) {
    for (int row = 0; row < m_tiles.size(); ++row) m_shown.append(m_isOn(row));
}

void EventToggleTileListModel::refresh() {
    for (int row = 0; row < m_tiles.size(); ++row) {
        const bool on = m_isOn(row);
        if (on == m_shown.at(row)) continue;
        m_shown[row] = on;
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at, {IsOnRole});
    }
}

int EventToggleTileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant EventToggleTileListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Tile& tile = m_tiles.at(index.row());
    switch (role) {
    case KeyRole: return tile.key;
    case TitleRole: return tile.title;
    case SymbolRole: return tile.symbol;
    case IsOnRole: return m_shown.at(index.row());
    }
    return {};
}

QHash<int, QByteArray> EventToggleTileListModel::roleNames() const {
    return {{KeyRole, "key"}, {TitleRole, "title"}, {SymbolRole, "symbol"}, {IsOnRole, "isOn"}};
}
