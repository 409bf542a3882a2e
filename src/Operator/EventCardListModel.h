#pragma once

#include "Model/BoothEvent.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// One section of the events list as a list model: a row per event in the
// section's order, with what a card shows as roles (eventID, name,
// coverImageUrl, eventDate — invalid when the event has none —, boothType,
// needsBoothType — false when absent — and mediaCount).
//
// A new list arrives row by row: rows whose event went are removed, new
// events inserted, moved ones moved, a row whose shown fields changed
// reports just that; the same list again emits nothing, so cards live on
// across syncs and searches. GUI thread only.
class EventCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The events list owns its sections.")
public:
    enum Role {
        EventIDRole = Qt::UserRole + 1,
        NameRole,
        CoverImageUrlRole,
        EventDateRole,
        BoothTypeRole,
        NeedsBoothTypeRole,
        MediaCountRole
    };

    explicit EventCardListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEvents(const QList<BoothEvent>& events);

private:
    struct Row {
        QUuid id;
        QString name;
        QString coverImageUrl;
        QDateTime eventDate;
        QString boothType;
        bool needsBoothType = false;
        qint64 mediaCount = 0;
        bool operator==(const Row&) const = default;
    };

    QList<Row> m_rows;
};
