/*
 * Turns a list of templates into card rows and brings the current rows in line with it step by
 * step, so that a view can keep the cards that stay. setTemplates first builds the complete target
 * list, with strip flag and caption worked out per row, then hands it to syncKeyedRows together
 * with m_rows. The later reads through data only return these stored values.
 */
#include "PhotoLayoutCardListModel.h"

#include "Core/KeyedRowSync.h"
#include "Model/LibraryLayoutText.h"

QString PhotoLayoutCardListModel::caption(const RemoteTemplate& layout) {
    const bool strip = LibraryLayoutText::matchesStrip(layout.name);
    // A strip is shown at half its stored width: 1200 by 1800 reads "600×1800".
    const qint64 width = strip ? layout.width / 2 : layout.width;
    const int photos = LibraryLayoutText::photoCount(layout.elements);
    return QString::number(width) + QChar(0x00D7) + QString::number(layout.height) + QStringLiteral(" \u00B7 ") +
           QString::number(photos) + (photos == 1 ? tr(" photo") : tr(" photos"));
}

void PhotoLayoutCardListModel::setTemplates(const QList<RemoteTemplate>& templates) {
    QList<Row> target;
    target.reserve(templates.size());
    for (const RemoteTemplate& t : templates)
        target.append({t.id, t.name, t, LibraryLayoutText::matchesStrip(t.name), caption(t)});

    struct Changes {
        PhotoLayoutCardListModel* model;
        void beginRemove(int first, int last) { model->beginRemoveRows({}, first, last); }
        void endRemove() { model->endRemoveRows(); }
        // Qt takes `to` as the row before which the moved one lands, counted before the move:
        // bringing row 1 down to row 3 needs 4.
        void beginMove(int from, int to) { model->beginMoveRows({}, from, from, {}, to); }
        void endMove() { model->endMoveRows(); }
        void beginInsert(int at) { model->beginInsertRows({}, at, at); }
        void endInsert() { model->endInsertRows(); }
        // Without a list of roles, Qt treats all roles of the row as changed.
        void changed(int row) { Q_EMIT model->dataChanged(model->index(row), model->index(row)); }
    };
    syncKeyedRows(m_rows, target, Changes{this});
}

int PhotoLayoutCardListModel::rowCount(const QModelIndex& parent) const {
    // A flat list has to report no children under a valid parent.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PhotoLayoutCardListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case TemplateIdRole: return row.id;
    case NameRole: return row.layout.name;
    case TemplateRole: return QVariant::fromValue(row.layout);
    case StripRole: return row.strip;
    case CaptionRole: return row.caption;
    }
    return {};
}

QHash<int, QByteArray> PhotoLayoutCardListModel::roleNames() const {
    return {{TemplateIdRole, "templateId"},
            {NameRole, "name"},
            {TemplateRole, "templateValue"},
            {StripRole, "strip"},
            {CaptionRole, "caption"}};
}
