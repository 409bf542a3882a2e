#pragma once

#include "Model/ClientOptions.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The client menu of the gallery e-mail screen: the event's own client, then
// the account's clients, one row each (a client in both is listed twice).
// Roles: `sectionTitle` (the menu section's title), `sectionStart` (first row of
// its section), `title` ("name (email)"), `name`, `email`. GUI thread only.
class ClientOptionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The gallery e-mail screen owns its client list.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { SectionRole = Qt::UserRole + 1, SectionStartRole, TitleRole, NameRole, EmailRole };

    explicit ClientOptionListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void setOptions(const std::optional<ClientOptions>& options);
    const QList<ClientOption>& options() const { return m_rows; }

Q_SIGNALS:
    void countChanged();

private:
    QList<ClientOption> m_rows;
    bool m_hasLinked = false;
};
