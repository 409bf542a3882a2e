/*
 * Fetches templates and overlay frames from the store into one flat list for QML. A load collects
 * its rows in a local list and swaps them in at the end, so views keep the earlier rows while the
 * requests run. Setting a store starts no load; load() or reload() has to follow.
 */
#include "TemplatesManagerModel.h"

#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QSet>

TemplatesManagerModel::TemplatesManagerModel(QObject* parent) : QAbstractListModel(parent) {}

EventStore* TemplatesManagerModel::store() const { return m_store; }

void TemplatesManagerModel::setStore(EventStore* store) {
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
}

int TemplatesManagerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TemplatesManagerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return QVariant();
    const RemoteTemplate& row = m_rows.at(index.row());
    switch (role) {
    case TemplateIdRole: return row.id;
    case NameRole: return row.name;
    case DetailRole: return detail(row);
    default: return QVariant();
    }
}

QHash<int, QByteArray> TemplatesManagerModel::roleNames() const {
    return {{TemplateIdRole, "templateId"}, {NameRole, "name"}, {DetailRole, "detail"}};
}

QString TemplatesManagerModel::detail(const RemoteTemplate& templ) {
    if (templ.overlayType) return QStringLiteral("Overlay frame · ") + *templ.overlayType;
    return QStringLiteral("Template · %1 × %2").arg(templ.width).arg(templ.height);
}

QCoro::Task<> TemplatesManagerModel::load() {
    QPointer<TemplatesManagerModel> self(this);
    QPointer<EventStore> store = m_store;
    // A second call during a load returns at once, so two loads never compete for the rows.
    if (!store || m_isLoading) co_return;
    m_isLoading = true;
    Q_EMIT stateChanged();
    QList<RemoteTemplate> rows;
    QString error;
    try {
        QCoro::Task<QList<RemoteTemplate>> templates = store->fetchTemplates();
        rows = co_await templates;
        if (store) {
            QCoro::Task<QList<RemoteTemplate>> frames = store->fetchOverlayFrames(std::nullopt);
            rows += co_await frames;
        }
    } catch (const APIError& failure) {
        error = failure.errorDescription();
    } catch (...) {
        error = QStringLiteral("Couldn't load the templates.");
    }
    // The model may have been destroyed during an await, so no member may be touched before this
    // check.
    if (!self) co_return;
    if (error.isEmpty()) {
        QSet<QString> seen;
        QList<RemoteTemplate> unique;
        // The first row with an id wins: templates a, b followed by frames b, c give a, b, c, with
        // b taken from the templates.
        for (const RemoteTemplate& row : rows) {
            if (seen.contains(row.id)) continue;
            seen.insert(row.id);
            unique.append(row);
        }
        beginResetModel();
        m_rows = unique;
        endResetModel();
    }
    // A success stores an empty string here, which clears the message of an earlier failure.
    m_errorText = error;
    m_isLoading = false;
    Q_EMIT stateChanged();
}
