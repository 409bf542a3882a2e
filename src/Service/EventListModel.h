#pragma once

#include "Model/BoothEvent.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// The account's events as a list for views, one row per event in the
// store's order, with the fields the events list shows as roles.
//
// A new list arrives row by row: rows whose event went are removed, new
// events inserted, moved ones moved, and a row whose shown fields changed
// reports just that; the same list again emits nothing, so delegates live
// on across syncs. GUI thread only.
class EventListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The event store owns its list of events.")
public:
    enum Role { EventIDRole = Qt::UserRole + 1, NameRole };

    explicit EventListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEvents(const QList<BoothEvent>& events);

private:
    struct Row {
        QUuid id;
        QString name;
        bool operator==(const Row&) const = default;
    };

    QList<Row> m_rows;
};
