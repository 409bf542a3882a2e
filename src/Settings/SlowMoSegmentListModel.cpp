#include "SlowMoSegmentListModel.h"

int SlowMoSegmentListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SlowMoSegmentListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case SegmentIdRole: return row.segmentId;
    case TitleRole: return row.title;
    case DurationSecondsRole: return row.durationSeconds;
    case DurationTextRole: return row.durationText;
    case MaxDurationRole: return row.maxDuration;
    case SpeedRole: return row.speed;
    case SpeedTextRole: return row.speedText;
    default: return {};
    }
}

QHash<int, QByteArray> SlowMoSegmentListModel::roleNames() const {
    return {{SegmentIdRole, "segmentId"},     {TitleRole, "title"},         {DurationSecondsRole, "durationSeconds"},
            {DurationTextRole, "durationText"}, {MaxDurationRole, "maxDuration"}, {SpeedRole, "speed"},
            {SpeedTextRole, "speedText"}};
}

void SlowMoSegmentListModel::setRows(QList<Row> rows) {
    bool sameIds = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameIds && i < rows.size(); ++i) sameIds = rows.at(i).segmentId == m_rows.at(i).segmentId;
    if (!sameIds) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == m_rows.at(i)) continue;
        m_rows[i] = rows.at(i);
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed);
    }
}
