#include "EventCardListModel.h"

#include "Core/UuidText.h"

#include <QSet>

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
        default: return {};
    }
}

QHash<int, QByteArray> EventCardListModel::roleNames() const {
    return {{EventIDRole, QByteArrayLiteral("eventID")},
            {NameRole, QByteArrayLiteral("name")},
            {CoverImageUrlRole, QByteArrayLiteral("coverImageUrl")},
            {EventDateRole, QByteArrayLiteral("eventDate")}};
}

qsizetype EventCardListModel::rowOf(const QUuid& id, qsizetype from) const {
    for (qsizetype i = from; i < m_rows.size(); ++i)
        if (m_rows.at(i).id == id) return i;
    return -1;
}

void EventCardListModel::setEvents(const QList<BoothEvent>& events) {
    QList<Row> target;
    target.reserve(events.size());
    QSet<QUuid> targetIDs;
    for (const BoothEvent& event : events) {
        target.append({event.id, event.name, event.coverImageUrl.value_or(QString()),
                       event.eventDate.value_or(QDateTime())});
        targetIDs.insert(event.id);
    }

    // Rows whose event went, from the bottom so the indexes stay valid.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (targetIDs.contains(m_rows.at(i).id)) continue;
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        endRemoveRows();
    }

    // Then the rows in the new order: each is in place, moves up from
    // further down, or is new.
    for (qsizetype i = 0; i < target.size(); ++i) {
        const Row& wanted = target.at(i);
        if (i >= m_rows.size() || m_rows.at(i).id != wanted.id) {
            const qsizetype found = rowOf(wanted.id, i + 1);
            if (found >= 0) {
                beginMoveRows({}, int(found), int(found), {}, int(i));
                m_rows.move(found, i);
                endMoveRows();
            } else {
                beginInsertRows({}, int(i), int(i));
                m_rows.insert(i, wanted);
                endInsertRows();
                continue;
            }
        }
        if (m_rows.at(i) != wanted) {
            m_rows[i] = wanted;
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }

    // What is left below the new list: duplicates of an id the list holds once.
    if (m_rows.size() > target.size()) {
        beginRemoveRows({}, int(target.size()), int(m_rows.size() - 1));
        m_rows.resize(target.size());
        endRemoveRows();
    }
}
