#pragma once

#include "Model/BoothEvent.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// The compact home's event rows: every stored event in the store's order,
// unfiltered, with its id, its name and its capture-type line ("1 capture
// type", "3 capture types"). A new list arrives row by row: a list with the
// same ids in the same order reports only the rows whose texts changed;
// otherwise the rows are laid out afresh. GUI thread only.
class CompactHomeEventListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The compact home owns its rows.")
public:
    enum Role { EventIDRole = Qt::UserRole + 1, NameRole, CaptureTypesRole };

    explicit CompactHomeEventListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEvents(const QList<BoothEvent>& events);

    // "n capture type", with an "s" unless n is 1.
    static QString captureTypeLine(qsizetype count);

private:
    struct Row {
        QUuid id;
        QString name;
        QString captureTypes;
        bool operator==(const Row&) const = default;
    };

    QList<Row> m_rows;
};
