#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PackAssetListModel;

// A run of `length` cards of a pack's asset list from index `first`, with
// the list's roles: one row of a pack tab's grid, which the grid fills only
// while that row is near the visible part of its scroller (length 0
// otherwise), so that cards far out of sight do not exist. A longer or
// shorter run inserts or removes rows at its end; a new list or a new
// first index resets it. Made by PackAssetListModel::sliceFor(). GUI thread
// only.
class PackAssetSlice : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by PackAssetListModel::sliceFor")
    Q_PROPERTY(PackAssetListModel* assets READ assets WRITE setAssets NOTIFY assetsChanged)
    Q_PROPERTY(int first READ first WRITE setFirst NOTIFY rangeChanged)
    Q_PROPERTY(int length READ length WRITE setLength NOTIFY rangeChanged)

public:
    explicit PackAssetSlice(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    PackAssetListModel* assets() const { return m_assets; }
    void setAssets(PackAssetListModel* assets);
    int first() const { return m_first; }
    void setFirst(int first);
    int length() const { return m_length; }
    void setLength(int length);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void assetsChanged();
    void rangeChanged();

private:
    // The rows shown for a run, given the list as it stands.
    int shownRows(int first, int length) const;
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    QPointer<PackAssetListModel> m_assets;
    QMetaObject::Connection m_resetStart;
    QMetaObject::Connection m_resetEnd;
    QMetaObject::Connection m_dataChanged;
    int m_first = 0;
    int m_length = 0;
};
