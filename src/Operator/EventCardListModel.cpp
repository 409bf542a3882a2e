/*
 * Turns a list of events into rows for QML cards and keeps existing rows in place when a new list
 * arrives. setEvents builds the wanted rows, then syncKeyedRows brings m_rows to that state while
 * the Changes adapter raises the matching model signals. data and roleNames share the Role values,
 * so a new field needs an entry in both.
 */
#include "EventCardListModel.h"

#include "Core/KeyedRowSync.h"
#include "Core/UuidText.h"

int EventCardListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant EventCardListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
        case EventIDRole: return uuidText(row.id);
        case Qt::DisplayRole:
        case NameRole: return row.name;
        case CoverImageUrlRole: return row.coverImageUrl;
        case EventDateRole: return row.eventDate;
        case BoothTypeRole: return row.boothType;
        case NeedsBoothTypeRole: return row.needsBoothType;
        case MediaCountRole: return row.mediaCount;
        default: return {};
    }
}

QHash<int, QByteArray> EventCardListModel::roleNames() const {
    return {{EventIDRole, QByteArrayLiteral("eventID")},
            {NameRole, QByteArrayLiteral("name")},
            {CoverImageUrlRole, QByteArrayLiteral("coverImageUrl")},
            {EventDateRole, QByteArrayLiteral("eventDate")},
            {BoothTypeRole, QByteArrayLiteral("boothType")},
            {NeedsBoothTypeRole, QByteArrayLiteral("needsBoothType")},
            {MediaCountRole, QByteArrayLiteral("mediaCount")}};
}

void EventCardListModel::setEvents(const QList<BoothEvent>& events) {
    QList<Row> target;
    target.reserve(events.size());
    for (const BoothEvent& event : events) {
        // Values are given in the order Row declares its fields. Absent optionals become an empty
        // string, an invalid date or false, so a URL that goes from absent to empty leaves the
        // rows equal.
        target.append({event.id, event.name, event.coverImageUrl.value_or(QString()),
                       event.eventDate.value_or(QDateTime()), event.boothType, event.needsBoothType.value_or(false),
                       event.mediaCount});
    }

    // The list model's own change signals, for the row sync.
    struct Changes {
        EventCardListModel* model;
        void beginRemove(int first, int last) { model->beginRemoveRows({}, first, last); }
        void endRemove() { model->endRemoveRows(); }
        // Qt wants the destination as the row to insert before, counted before the move: to shift
        // row 1 below row 2, to must be 3, since 2 would mean no move.
        void beginMove(int from, int to) { model->beginMoveRows({}, from, from, {}, to); }
        void endMove() { model->endMoveRows(); }
        void beginInsert(int at) { model->beginInsertRows({}, at, at); }
        void endInsert() { model->endInsertRows(); }
        void changed(int row) { Q_EMIT model->dataChanged(model->index(row), model->index(row)); }
    };
    syncKeyedRows(m_rows, target, Changes{this});
}
