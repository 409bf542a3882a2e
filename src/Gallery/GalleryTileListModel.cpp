/*
 * Reduces each media item to a tile with a picture kind, an address and a badge, and serves the
 * tiles to a view through roles. setItems() first builds the complete new list through tile() and
 * compares it with the held one, so rowCount() and data() only ever read finished tiles and the
 * view is reset only for a real difference.
 */
#include "GalleryTileListModel.h"

GalleryTileListModel::Tile GalleryTileListModel::tile(const EventMedia& item, bool station) {
    Tile t;
    t.mediaId = item.id;
    t.mediaType = item.mediaType;
    if (!item.isPhoto()) t.badge = item.typeTagLabel();
    // A video shows the first frame of its animated preview, else of itself;
    // on a station a GIF plays; everything else, and those two without a
    // usable address, shows its grid picture.
    if (item.isVideo()) {
        if (const std::optional<QUrl> url = item.loadableURL(item.playbackUrl())) {
            t.pictureKind = PictureKind::video;
            t.pictureURL = *url;
            return t;
        }
    } else if (station && item.isGif()) {
        if (const std::optional<QUrl> url = item.loadableURL(item.playbackUrl())) {
            t.pictureKind = PictureKind::gif;
            t.pictureURL = *url;
            return t;
        }
    }
    // Without a loadable grid address either, the tile keeps its defaults: kind fill and an empty
    // address.
    if (const std::optional<QUrl> url = item.loadableURL(item.gridImageUrl())) {
        t.pictureKind = PictureKind::image;
        t.pictureURL = *url;
    }
    return t;
}

QString GalleryTileListModel::pictureKindName(PictureKind kind) {
    switch (kind) {
    case PictureKind::video: return QStringLiteral("video");
    case PictureKind::gif: return QStringLiteral("gif");
    case PictureKind::image: return QStringLiteral("image");
    case PictureKind::fill: break;
    }
    return QStringLiteral("fill");
}

bool GalleryTileListModel::setItems(const QList<EventMedia>& items, bool station) {
    QList<Tile> tiles;
    tiles.reserve(items.size());
    for (const EventMedia& item : items) tiles.append(tile(item, station));
    // The comparison covers every field of every tile, so a changed address or badge under the
    // same ids also resets the rows.
    if (tiles == m_tiles) return false;
    // Worked out before the move, because afterwards m_tiles already has the new size; replacing 5
    // tiles with 5 others resets the rows without countChanged.
    const bool countChanges = tiles.size() != m_tiles.size();
    beginResetModel();
    m_tiles = std::move(tiles);
    endResetModel();
    if (countChanges) Q_EMIT countChanged();
    return true;
}

int GalleryTileListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, meaning a row, has no children.
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant GalleryTileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_tiles.size()) return {};
    const Tile& t = m_tiles[index.row()];
    switch (role) {
    case MediaIdRole: return t.mediaId;
    case MediaTypeRole: return t.mediaType;
    case BadgeRole: return t.badge;
    case PictureKindRole: return pictureKindName(t.pictureKind);
    case PictureURLRole: return t.pictureURL;
    default: return {};
    }
}

QHash<int, QByteArray> GalleryTileListModel::roleNames() const {
    return {{MediaIdRole, "mediaId"},
            {MediaTypeRole, "mediaType"},
            {BadgeRole, "badge"},
            {PictureKindRole, "pictureKind"},
            {PictureURLRole, "pictureURL"}};
}
