#include "TemplateCardListModel.h"

#include <algorithm>
#include <cmath>

std::optional<RemoteTemplate> TemplateCardListModel::find(const QString& id) const {
    for (const RemoteTemplate& templ : m_templates)
        if (templ.id == id) return templ;
    return std::nullopt;
}

void TemplateCardListModel::setTemplates(const QList<RemoteTemplate>& templates) {
    const int before = count();
    beginResetModel();
    m_templates = templates;
    endResetModel();
    if (count() != before) Q_EMIT countChanged();
}

bool TemplateCardListModel::remove(const QString& id) {
    bool removed = false;
    for (int row = count() - 1; row >= 0; --row) {
        if (m_templates.at(row).id != id) continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_templates.removeAt(row);
        endRemoveRows();
        removed = true;
    }
    if (removed) Q_EMIT countChanged();
    return removed;
}

int TemplateCardListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant TemplateCardListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return QVariant();
    const RemoteTemplate& templ = m_templates.at(index.row());
    switch (role) {
    case TemplateIdRole: return templ.id;
    case NameRole: return templ.name;
    case SizeTextRole: return sizeText(templ.width, templ.height);
    case TemplateValueRole: return QVariant::fromValue(templ);
    case HasElementsRole: return !templ.elements.isEmpty();
    case ThumbnailSizeRole: return thumbnailSize(templ.width, templ.height);
    case AspectRatioRole: return double(templ.width) / double(std::max<qint64>(templ.height, 1));
    case CategoryTextRole: return templ.category.value_or(QStringLiteral("Uncategorized"));
    default: return QVariant();
    }
}

QHash<int, QByteArray> TemplateCardListModel::roleNames() const {
    return {{TemplateIdRole, "templateId"},       {NameRole, "name"},
            {SizeTextRole, "sizeText"},           {TemplateValueRole, "templateValue"},
            {HasElementsRole, "hasElements"},     {ThumbnailSizeRole, "thumbnailSize"},
            {CategoryTextRole, "categoryText"}, {AspectRatioRole, "aspectRatio"}};
}

QString TemplateCardListModel::sizeText(qint64 width, qint64 height) {
    return QStringLiteral("%1\u00D7%2px").arg(width).arg(height);
}

QSizeF TemplateCardListModel::thumbnailSize(qint64 width, qint64 height) {
    const double ratio = double(width) / double(std::max<qint64>(height, 1));
    if (!(ratio > 0) || !std::isfinite(ratio)) return QSizeF();
    if (ratio >= thumbnailAreaWidth / thumbnailAreaHeight) return {thumbnailAreaWidth, thumbnailAreaWidth / ratio};
    return {thumbnailAreaHeight * ratio, thumbnailAreaHeight};
}
