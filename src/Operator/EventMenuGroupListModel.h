#pragma once

#include "Model/SettingsGroup.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The group cards of the event menu, one per settings group in its order:
// the card's title (the group's raw value) and its rows, the settings
// sections of that group in their order, each a map of `section` (the
// section's index), `title`, `systemImage`, `isImplemented` and `isLast`
// (no divider under it). Fixed for the life of the model.
class EventMenuGroupListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by EventMenuViewModel.")
public:
    enum Role { TitleRole = Qt::UserRole + 1, RowsRole };

    explicit EventMenuGroupListModel(QObject* parent) : QAbstractListModel(parent) {}

    // The rows of one group, as data() gives them.
    static QVariantList rows(SettingsGroup group);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
