#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The launch flow's checklist rows: title, value text and whether the row
// passed (green) or not (red). The flow hands in each new list; only rows
// whose value or state moved signal. GUI thread.
class LaunchChecklistListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LaunchEventFlowViewModel.")
public:
    enum Role { TitleRole = Qt::UserRole + 1, ValueRole, OkRole, IsLastRole };

    struct Row {
        QString title;
        QString value;
        bool ok = true;
        bool operator==(const Row&) const = default;
    };

    explicit LaunchChecklistListModel(QObject* parent) : QAbstractListModel(parent) {}

    const QList<Row>& rows() const { return m_rows; }
    void setRows(const QList<Row>& rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};
