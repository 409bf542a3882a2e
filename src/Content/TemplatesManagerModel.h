#pragma once

#include "Model/RemoteTemplate.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class EventStore;

// The rows of the templates manager: the account's print templates, then
// its overlay frames, each once (by id). load() fetches both lists through
// the store; a failure keeps the rows there were and sets `errorText`.
// GUI thread only; the store is not owned.
class TemplatesManagerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    enum Role { TemplateIdRole = Qt::UserRole + 1, NameRole, DetailRole };

    explicit TemplatesManagerModel(QObject* parent = nullptr);

    EventStore* store() const;
    void setStore(EventStore* store);
    bool isLoading() const { return m_isLoading; }
    const QString& errorText() const { return m_errorText; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "Overlay frame · gif" or "Template · 1200 × 1800".
    static QString detail(const RemoteTemplate& templ);

    QCoro::Task<> load();
    Q_INVOKABLE void reload() { load(); }

Q_SIGNALS:
    void storeChanged();
    void stateChanged();

private:
    QPointer<EventStore> m_store;
    QList<RemoteTemplate> m_rows;
    bool m_isLoading = false;
    QString m_errorText;
};
