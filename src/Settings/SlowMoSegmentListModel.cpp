/*
 * Serves the slow-motion segment cards to QML as a flat, read-only list. The rows arrive
 * ready-made through setRows(), and data() hands out their fields without working anything out.
 */
#include "SlowMoSegmentListModel.h"

#include "Core/InPlaceRows.h"

int SlowMoSegmentListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SlowMoSegmentListModel::data(const QModelIndex& index, int role) const {
    // Guards the at() below against stale or foreign indexes.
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

// The segment id is the key that decides between the two callbacks: a full reset, or one
// dataChanged for a row.
void SlowMoSegmentListModel::setRows(QList<Row> rows) {
    replaceRowsInPlace(
        m_rows, std::move(rows), &Row::segmentId,
        [this](const auto& step) {
            // The step that alters m_rows has to run between the begin and end calls, or views
            // would read a list that changed without notice.
            beginResetModel();
            step();
            endResetModel();
        },
        [this](int row) { Q_EMIT dataChanged(index(row), index(row)); });
}
