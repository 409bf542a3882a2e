#include "CaptureTileListModel.h"

int CaptureTileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

const EventMedia* CaptureTileListModel::at(int row) const {
    if (row < 0 || row >= m_rows.size()) return nullptr;
    return &m_rows.at(row);
}

CaptureTileListModel::Tile CaptureTileListModel::tile(Style style, const EventMedia& media) {
    Tile tile;
    if (media.isVideo()) tile.playIcon = style == Style::grid;
    if (style == Style::manage) {
        if (media.isVideo()) {
            if (const auto url = media.loadableURL(media.url)) {
                tile.video = *url;
                return tile;
            }
        }
        tile.image = media.loadableURL(media.gridImageUrl()).value_or(QUrl());
        return tile;
    }
    tile.tag = media.typeTagLabel().toLower() == QLatin1String("photo") ? QString() : media.typeTagLabel().toUpper();
    if (media.isVideo()) {
        if (const auto playback = media.loadableURL(media.playbackUrl())) {
            if (media.previewUrl) {
                if (const auto preview = media.loadableURL(*media.previewUrl)) {
                    tile.image = *preview;
                    tile.previewPlay = true;
                    return tile;
                }
            }
            tile.video = *playback;
            return tile;
        }
    }
    tile.image = media.loadableURL(media.gridImageUrl()).value_or(QUrl());
    return tile;
}

QVariant CaptureTileListModel::data(const QModelIndex& index, int role) const {
    const EventMedia* media = index.isValid() ? at(index.row()) : nullptr;
    if (!media) return {};
    if (role == CaptureIDRole) return media->id;
    if (role == SelectedRole) return m_selected.contains(media->id);
    const Tile shown = tile(m_style, *media);
    switch (role) {
    case ImageURLRole: return shown.image;
    case VideoURLRole: return shown.video;
    case PreviewPlayRole: return shown.previewPlay;
    case PlayIconRole: return shown.playIcon;
    case TagRole: return shown.tag;
    default: return {};
    }
}

QHash<int, QByteArray> CaptureTileListModel::roleNames() const {
    return {{CaptureIDRole, "captureID"}, {ImageURLRole, "imageURL"},     {VideoURLRole, "videoURL"},
            {PreviewPlayRole, "previewPlay"}, {PlayIconRole, "playIcon"}, {TagRole, "tag"},
            {SelectedRole, "selected"}};
}

void CaptureTileListModel::setCaptures(const QList<EventMedia>& captures) {
    // Only removals: the new list is the old one with some rows left out.
    bool onlyRemovals = captures.size() <= m_rows.size();
    QList<qsizetype> dropped;
    if (onlyRemovals) {
        qsizetype next = 0;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (next < captures.size() && m_rows.at(i) == captures.at(next)) {
                ++next;
                continue;
            }
            dropped.append(i);
        }
        onlyRemovals = next == captures.size();
    }
    if (!onlyRemovals) {
        beginResetModel();
        m_rows = captures;
        endResetModel();
        Q_EMIT countChanged();
        return;
    }
    if (dropped.isEmpty()) return;
    // Contiguous ranges, from the bottom so earlier indexes stay valid.
    qsizetype end = dropped.size() - 1;
    while (end >= 0) {
        qsizetype start = end;
        while (start > 0 && dropped.at(start - 1) == dropped.at(start) - 1) --start;
        beginRemoveRows(QModelIndex(), int(dropped.at(start)), int(dropped.at(end)));
        m_rows.remove(dropped.at(start), dropped.at(end) - dropped.at(start) + 1);
        endRemoveRows();
        end = start - 1;
    }
    Q_EMIT countChanged();
}

void CaptureTileListModel::setSelectedIDs(const QSet<QString>& ids) {
    const QSet<QString> before = m_selected;
    m_selected = ids;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const QString& id = m_rows.at(i).id;
        if (before.contains(id) != ids.contains(id)) {
            const QModelIndex row = index(int(i));
            Q_EMIT dataChanged(row, row, {SelectedRole});
        }
    }
}
