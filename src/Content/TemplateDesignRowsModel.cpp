#include "TemplateDesignRowsModel.h"

#include "Content/LayoutThumbGeometry.h"

TemplateDesignRowsModel::TemplateDesignRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void TemplateDesignRowsModel::setRows(QList<Row> rows) {
    if (rows == m_rows) return;
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges) Q_EMIT countChanged();
}

int TemplateDesignRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TemplateDesignRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return QVariant();
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case KeyRole: return row.key;
    case LabelRole: return row.label;
    case SubtitleRole: return row.subtitle;
    case CanvasWidthRole: return row.width;
    case CanvasHeightRole: return row.height;
    case RectsRole: return LayoutThumbGeometry::variantFromRects(row.rects);
    default: return QVariant();
    }
}

QHash<int, QByteArray> TemplateDesignRowsModel::roleNames() const {
    return {{KeyRole, "key"},
            {LabelRole, "label"},
            {SubtitleRole, "subtitle"},
            {CanvasWidthRole, "canvasWidth"},
            {CanvasHeightRole, "canvasHeight"},
            {RectsRole, "rects"}};
}
