#include "TemplateCategoryListModel.h"

#include "Model/TemplateCategories.h"

TemplateCategoryListModel::TemplateCategoryListModel(QObject* parent)
    : QAbstractListModel(parent), m_names(TemplateCategories::all()) {}

void TemplateCategoryListModel::toggle(const QString& name) {
    const qsizetype row = m_names.indexOf(name);
    if (row < 0) return;
    if (!m_ticked.remove(name)) m_ticked.insert(name);
    const QModelIndex changed = index(int(row));
    Q_EMIT dataChanged(changed, changed, {TickedRole});
    Q_EMIT tickedChanged();
}

void TemplateCategoryListModel::clear() {
    if (m_ticked.isEmpty()) return;
    const QSet<QString> was = std::exchange(m_ticked, {});
    for (const QString& name : was) {
        const QModelIndex changed = index(int(m_names.indexOf(name)));
        Q_EMIT dataChanged(changed, changed, {TickedRole});
    }
    Q_EMIT tickedChanged();
}

int TemplateCategoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant TemplateCategoryListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return QVariant();
    const QString& name = m_names.at(index.row());
    switch (role) {
    case NameRole: return name;
    case TickedRole: return m_ticked.contains(name);
    default: return QVariant();
    }
}

QHash<int, QByteArray> TemplateCategoryListModel::roleNames() const {
    return {{NameRole, "name"}, {TickedRole, "ticked"}};
}
