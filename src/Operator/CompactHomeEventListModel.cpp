#include "CompactHomeEventListModel.h"

#include "Core/InPlaceRows.h"

#include "Core/UuidText.h"

int CompactHomeEventListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CompactHomeEventListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size()) return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case EventIDRole: return uuidText(row.id);
    case Qt::DisplayRole:
    case NameRole: return row.name;
    case CaptureTypesRole: return row.captureTypes;
    default: return {};
    }
}

QHash<int, QByteArray> CompactHomeEventListModel::roleNames() const {
    return {{EventIDRole, "eventId"}, {NameRole, "name"}, {CaptureTypesRole, "captureTypes"}};
}

QString CompactHomeEventListModel::captureTypeLine(qsizetype count) {
    return QStringLiteral("%1 capture type%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

void CompactHomeEventListModel::setEvents(const QList<BoothEvent>& events) {
    QList<Row> rows;
    rows.reserve(events.size());
    for (const BoothEvent& event : events)
        rows.append(Row{event.id, event.name, captureTypeLine(event.captureModes.size())});

    replaceRowsInPlace(
        m_rows, std::move(rows), &Row::id,
        [this](const auto& step) {
            beginResetModel();
            step();
            endResetModel();
        },
        [this](int row) { Q_EMIT dataChanged(index(row), index(row)); });
}
