#pragma once

#include "Content/TemplateLayouts.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One list of the new-design sheet: the size rows of a section, the aspect
// rows, the overlay size rows or the layout tiles. Each row has its key (a
// preset's key, an overlay size's key, or "" for aspect rows and tiles,
// which are known by position), its texts, its canvas size and the slots its
// thumbnail draws. The sheet's model fills it; a new screen replaces the rows
// with one reset.
//
// GUI thread only.
class TemplateDesignRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rows belong to the new-design sheet's model.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, SubtitleRole, CanvasWidthRole, CanvasHeightRole, RectsRole };

    struct Row {
        QString key;
        QString label;
        QString subtitle;
        qint64 width = 0;
        qint64 height = 0;
        QList<TemplateLayouts::Rect> rects;
        bool operator==(const Row&) const = default;
    };

    explicit TemplateDesignRowsModel(QObject* parent = nullptr);

    const QList<Row>& rows() const { return m_rows; }
    // Replaces the rows; nothing happens when they are the same.
    void setRows(QList<Row> rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};
