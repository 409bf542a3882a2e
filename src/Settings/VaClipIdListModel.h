#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One digital-host slot's clips for its view, one row per clip id (role
// "clipId"). A new list of ids is applied row by row where it only drops
// or appends ids, so the cards of the clips that stay (and an upload
// running in one) are kept; any other change resets the list.
class VaClipIdListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the interface tab's model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { ClipIdRole = Qt::UserRole + 1 };

    explicit VaClipIdListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QStringList& ids() const { return m_ids; }
    void setIds(const QStringList& ids);

Q_SIGNALS:
    void countChanged();

private:
    QStringList m_ids;
};
