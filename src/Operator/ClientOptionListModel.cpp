#include "ClientOptionListModel.h"

#include <QCoreApplication>

int ClientOptionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ClientOptionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const ClientOption& option = m_rows.at(index.row());
    const bool linked = m_hasLinked && index.row() == 0;
    switch (role) {
    case SectionRole:
        return linked ? QCoreApplication::translate("SendGalleryEmailNowView", "This event's client")
                      : QCoreApplication::translate("SendGalleryEmailNowView", "Your clients");
    case SectionStartRole: return index.row() == 0 || (m_hasLinked && index.row() == 1);
    case TitleRole: return option.name + QStringLiteral(" (") + option.email + QLatin1Char(')');
    case NameRole: return option.name;
    case EmailRole: return option.email;
    default: return {};
    }
}

QHash<int, QByteArray> ClientOptionListModel::roleNames() const {
    return {{SectionRole, "sectionTitle"}, {SectionStartRole, "sectionStart"}, {TitleRole, "title"},
            {NameRole, "name"}, {EmailRole, "email"}};
}

void ClientOptionListModel::setOptions(const std::optional<ClientOptions>& options) {
    beginResetModel();
    m_rows = options ? options->all() : QList<ClientOption>{};
    m_hasLinked = options && options->linked.has_value();
    endResetModel();
    Q_EMIT countChanged();
}
