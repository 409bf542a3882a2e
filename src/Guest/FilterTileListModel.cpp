/*
 * Joins three separately set inputs, the looks, their samples and the selected id, into rows at
 * read time. Samples and selection are matched to a row by the look's id, so they may arrive in
 * any order, even before the looks. Their setters store the new value and then let changeRows()
 * announce the rows concerned.
 */
#include "Guest/FilterTileListModel.h"

FilterTileListModel::FilterTileListModel(QObject* parent) : QAbstractListModel(parent) {}

void FilterTileListModel::setLooks(const QList<RemoteFilter>& looks) {
    bool same = looks.size() == m_looks.size();
    for (qsizetype i = 0; same && i < looks.size(); ++i)
        same = looks.at(i).id == m_looks.at(i).id && looks.at(i).name == m_looks.at(i).name;
    if (same) {
        // Other fields of a look may still differ, so the new list is kept, but no row shows them
        // and the views keep their state.
        m_looks = looks;
        return;
    }
    beginResetModel();
    m_looks = looks;
    endResetModel();
}

void FilterTileListModel::setThumbnails(const QHash<QString, QImage>& thumbnails) {
    const QHash<QString, QImage> old = m_thumbnails;
    m_thumbnails = thumbnails;
    changeRows({ThumbnailRole, HasThumbnailRole}, [&](const RemoteFilter& look) {
        // Equal cache keys mean the same shared pixels, so no pixels are compared. An absent
        // sample and a null image both give a null image here, which is why presence is compared
        // as well.
        return old.value(look.id).cacheKey() != thumbnails.value(look.id).cacheKey() ||
               old.contains(look.id) != thumbnails.contains(look.id);
    });
}

void FilterTileListModel::setSelectedID(const QString& id) {
    if (id == m_selectedID) return;
    const QString old = m_selectedID;
    // Stored before the rows are announced, since views read data() again during the signal.
    m_selectedID = id;
    changeRows({SelectedRole}, [&](const RemoteFilter& look) { return look.id == old || look.id == id; });
}

void FilterTileListModel::changeRows(const QList<int>& roles, const std::function<bool(const RemoteFilter&)>& touched) {
    for (qsizetype i = 0; i < m_looks.size(); ++i) {
        if (!touched(m_looks.at(i))) continue;
        const QModelIndex row = index(int(i));
        Q_EMIT dataChanged(row, row, roles);
    }
}

int FilterTileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_looks.size()); }

QVariant FilterTileListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const RemoteFilter& look = m_looks.at(index.row());
    switch (role) {
    case IdRole: return look.id;
    case NameRole: return look.name;
    case ThumbnailRole: return QVariant::fromValue(m_thumbnails.value(look.id));
    case HasThumbnailRole: return m_thumbnails.contains(look.id);
    // A null QString equals an empty one, so without the null check a look with an empty id would
    // show as selected when nothing is.
    case SelectedRole: return !m_selectedID.isNull() && look.id == m_selectedID;
    default: return {};
    }
}

QHash<int, QByteArray> FilterTileListModel::roleNames() const {
    return {{IdRole, "filterId"}, {NameRole, "name"}, {ThumbnailRole, "thumbnail"}, {HasThumbnailRole, "hasThumbnail"},
            {SelectedRole, "selected"}};
}
