/*
 * Serves a flat list of tiles and keeps the choice and the pictures apart from them, keyed by tile
 * id. data() joins the three on request, while the setters work out which ids differ and
 * changeRows() turns those into dataChanged signals.
 */
#include "Settings/EffectTileListModel.h"

EffectTileListModel::EffectTileListModel(QObject* parent) : QAbstractListModel(parent) {}

void EffectTileListModel::setTiles(const QList<Tile>& tiles) {
    beginResetModel();
    // The choice and the pictures survive a new list, so a tile that keeps its id keeps both.
    m_tiles = tiles;
    endResetModel();
}

void EffectTileListModel::setSelected(const QSet<QString>& ids) {
    if (ids == m_selected) return;
    // The ids on one side only. Going from {a, b} to {b, c} touches a and c, and the row of b is
    // left alone.
    const QSet<QString> touched = (ids - m_selected) + (m_selected - ids);
    m_selected = ids;
    changeRows({SelectedRole}, touched);
}

void EffectTileListModel::setThumbnails(const QHash<QString, QImage>& thumbnails) {
    QSet<QString> touched;
    // cacheKey() compares images without reading pixels, so the same picture rendered anew counts
    // as a change.
    for (auto it = thumbnails.begin(); it != thumbnails.end(); ++it)
        if (m_thumbnails.value(it.key()).cacheKey() != it.value().cacheKey()) touched.insert(it.key());
    for (auto it = m_thumbnails.begin(); it != m_thumbnails.end(); ++it)
        if (!thumbnails.contains(it.key())) touched.insert(it.key());
    m_thumbnails = thumbnails;
    changeRows({ThumbnailRole, HasThumbnailRole}, touched);
}

void EffectTileListModel::changeRows(const QList<int>& roles, const QSet<QString>& ids) {
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        // Ids without a tile are passed over.
        if (!ids.contains(m_tiles.at(i).id)) continue;
        const QModelIndex row = index(int(i));
        Q_EMIT dataChanged(row, row, roles);
    }
}

// A valid parent is a row, and rows of a flat list have no children.
int EffectTileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_tiles.size()); }

QVariant EffectTileListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Tile& tile = m_tiles.at(index.row());
    switch (role) {
    case IdRole: return tile.id;
    case NameRole: return tile.name;
    case SelectedRole: return m_selected.contains(tile.id);
    case ThumbnailRole: return QVariant::fromValue(m_thumbnails.value(tile.id));
    case HasThumbnailRole: return m_thumbnails.contains(tile.id);
    case StickerUrlsRole: return tile.stickerUrls;
    default: return {};
    }
}

QHash<int, QByteArray> EffectTileListModel::roleNames() const {
    return {{IdRole, "tileId"},           {NameRole, "name"},
            {SelectedRole, "selected"},   {ThumbnailRole, "thumbnail"},
            {HasThumbnailRole, "hasThumbnail"}, {StickerUrlsRole, "stickerUrls"}};
}
