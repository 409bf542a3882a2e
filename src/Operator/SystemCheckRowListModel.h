#pragma once

#include "Model/SystemCheckItem.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The rows of the system check for its screen: title, state ("ok",
// "warning", "error" or "checking"), status text and whether the row is the
// last (no divider under it). It reads the list its SystemCheckModel owns and
// is told of each change. GUI thread.
class SystemCheckRowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by SystemCheckModel.")
public:
    enum Role { TitleRole = Qt::UserRole + 1, StateRole, TextRole, IsLastRole };

    SystemCheckRowListModel(const QList<SystemCheckItem>& items, QObject* parent);

    // Around a new list, and after one row's status changed.
    void beginNewList() { beginResetModel(); }
    void endNewList() { endResetModel(); }
    void rowChanged(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const QList<SystemCheckItem>& m_items;
};
