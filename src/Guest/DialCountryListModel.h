#pragma once

#include "Model/DialCountry.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// DialCountry::all() for the country menu of the delivery entry, in table
// order; a fixed list, so it never changes.
class DialCountryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { isoRole = Qt::UserRole + 1, nameRole, dialRole, flagRole, titleRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A menu item's title: the flag, two spaces, the name, two spaces, "+" and the code.
    static QString title(const DialCountry& country);
};
