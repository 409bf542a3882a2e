/*
 * Serves the button entries to the view by role and picks the smallest notification that fits when
 * they are replaced.
 */
#include "CaptureRowListModel.h"

QVariant CaptureRowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_entries.size()) return {};
    const CaptureRowEntry& entry = m_entries.at(index.row());
    switch (role) {
    case KeyRole: return entry.key;
    case LabelRole: return entry.label;
    case IconNameRole: return entry.iconName;
    case GlyphTextRole: return entry.glyphText;
    case ImageSourceRole: return entry.imageSource;
    case IndexRole: return index.row();
    default: return {};
    }
}

QHash<int, QByteArray> CaptureRowListModel::roleNames() const {
    return {{KeyRole, "key"},
            {LabelRole, "label"},
            {IconNameRole, "iconName"},
            {GlyphTextRole, "glyphText"},
            {ImageSourceRole, "imageSource"},
            {IndexRole, "entryIndex"}};
}

bool CaptureRowListModel::setEntries(const QList<CaptureRowEntry>& entries) {
    // Equal lists end here without a signal, so the view isn't redrawn for nothing.
    if (entries == m_entries) return false;
    if (entries.size() == m_entries.size()) {
        // Same buttons in number: update the rows in place.
        m_entries = entries;
        // The lists differ but are equally long, so there is at least one row and both indexes are
        // valid. The view keeps its delegates.
        Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1));
        return true;
    }
    // A changed count goes through a reset, which makes the view rebuild its rows.
    beginResetModel();
    m_entries = entries;
    endResetModel();
    return true;
}
