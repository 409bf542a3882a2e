#pragma once

#include "Model/RemoteFilter.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The filter chooser's strip: one row per look of the event, in list order,
// with the look's sample once it is made and whether it is the selected one.
// A new look list resets the rows only when the looks themselves changed
// (ids or names); new samples or a new selection change only the rows they
// touch. Two looks with one id share that id's sample and selection.
// GUI thread only.
class FilterTileListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the filter chooser.")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, ThumbnailRole, HasThumbnailRole, SelectedRole };

    explicit FilterTileListModel(QObject* parent = nullptr);

    void setLooks(const QList<RemoteFilter>& looks);
    void setThumbnails(const QHash<QString, QImage>& thumbnails);
    void setSelectedID(const QString& id);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void changeRows(const QList<int>& roles, const std::function<bool(const RemoteFilter&)>& touched);

    QList<RemoteFilter> m_looks;
    QHash<QString, QImage> m_thumbnails;
    QString m_selectedID;
};
