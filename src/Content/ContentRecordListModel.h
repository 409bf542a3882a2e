#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>

// The list of one content hub grid: records in the service's order, each a
// row, found by id. A grid that opens with an add tile gets it as row 0
// ("isAddTile"), the records after it. The subclasses name the records'
// roles. A new list replaces the whole grid at once: the screens put their
// spinner in its place while they reload. GUI thread only.
template <typename Record>
class ContentRecordListModel : public QAbstractListModel {
public:
    static constexpr int IsAddTileRole = Qt::UserRole + 100;

    explicit ContentRecordListModel(bool leadingAddTile, QObject* parent = nullptr)
        : QAbstractListModel(parent), m_leadingAddTile(leadingAddTile) {}

    const QList<Record>& items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    void setItems(const QList<Record>& items) {
        beginResetModel();
        m_items = items;
        endResetModel();
    }

    std::optional<Record> find(const QString& id) const {
        for (const Record& item : m_items)
            if (item.id == id) return item;
        return std::nullopt;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_items.size()) + (m_leadingAddTile ? 1 : 0);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
        const bool isTile = m_leadingAddTile && index.row() == 0;
        if (role == IsAddTileRole) return isTile;
        if (isTile) return dataFor(Record{}, role);   // the roles the delegate requires, blank
        return dataFor(m_items.at(index.row() - (m_leadingAddTile ? 1 : 0)), role);
    }

    QHash<int, QByteArray> roleNames() const final {
        QHash<int, QByteArray> names = recordRoleNames();
        names.insert(IsAddTileRole, "isAddTile");
        return names;
    }

protected:
    virtual QVariant dataFor(const Record& item, int role) const = 0;
    virtual QHash<int, QByteArray> recordRoleNames() const = 0;

private:
    QList<Record> m_items;
    bool m_leadingAddTile;
};
