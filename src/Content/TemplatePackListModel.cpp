/*
 * Holds a list of template packs and turns each one into the texts and cover link that QML reads
 * by role. The list changes as a whole through a model reset; there are no single-row edits.
 */
#include "TemplatePackListModel.h"

#include "Core/WebURL.h"

void TemplatePackListModel::setPacks(const QList<RemoteTemplatePack>& packs) {
    // Taken before the swap so that countChanged follows a real change: three packs replaced by
    // three others reset the rows but emit no count signal.
    const int before = count();
    beginResetModel();
    m_packs = packs;
    endResetModel();
    if (count() != before) Q_EMIT countChanged();
}

QString TemplatePackListModel::detailText(const RemoteTemplatePack& pack) {
    QString text = pack.templateCount == 1 ? QStringLiteral("1 design") : QStringLiteral("%1 designs").arg(pack.templateCount);
    if (pack.category) text += QStringLiteral(" \u00B7 ") + *pack.category;
    return text;
}

int TemplatePackListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant TemplatePackListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return QVariant();
    const RemoteTemplatePack& pack = m_packs.at(index.row());
    const std::optional<QUrl> cover = pack.coverImageUrl ? webURL(*pack.coverImageUrl) : std::nullopt;
    switch (role) {
    case PackIdRole: return pack.id;
    case NameRole: return pack.name;
    case DetailTextRole: return detailText(pack);
    case CoverUrlRole: return cover.value_or(QUrl());
    // Uses the same result as CoverUrlRole: a missing address and one that webURL() refuses both
    // give false here and an empty QUrl there.
    case HasCoverUrlRole: return cover.has_value();
    default: return QVariant();
    }
}

QHash<int, QByteArray> TemplatePackListModel::roleNames() const {
    return {{PackIdRole, "packId"},
            {NameRole, "name"},
            {DetailTextRole, "detailText"},
            {CoverUrlRole, "coverUrl"},
            {HasCoverUrlRole, "hasCoverUrl"}};
}
