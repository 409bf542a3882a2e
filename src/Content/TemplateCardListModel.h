#pragma once

#include "Model/RemoteTemplate.h"

#include <QAbstractListModel>
#include <QList>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The cards of one grid of the templates manager: one row per template, in
// the order given. GUI thread only.
class TemplateCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the templates manager's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TemplateIdRole = Qt::UserRole + 1,
        NameRole,
        SizeTextRole,
        // The template itself, for the drawn thumbnail.
        TemplateValueRole,
        // Whether the thumbnail draws anything (a template without elements
        // leaves its area blank).
        HasElementsRole,
        // The drawn thumbnail's size: the template's aspect fitted inside
        // the card's 240 × 208 thumbnail area.
        ThumbnailSizeRole,
        // The template's category, or "Uncategorized" (the library's cards).
        CategoryTextRole,
        // width ÷ max(height, 1), for thumbnails fitted by the view's box.
        AspectRatioRole,
    };

    explicit TemplateCardListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int count() const { return int(m_templates.size()); }
    const QList<RemoteTemplate>& templates() const { return m_templates; }
    std::optional<RemoteTemplate> find(const QString& id) const;

    void setTemplates(const QList<RemoteTemplate>& templates);
    // Removes every row with that id; whether one went.
    bool remove(const QString& id);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "1200×1800px".
    static QString sizeText(qint64 width, qint64 height);
    // width ÷ max(height, 1) fitted inside 240 × 208; empty for a width of
    // 0 or less.
    static QSizeF thumbnailSize(qint64 width, qint64 height);
    static constexpr double thumbnailAreaWidth = 240;
    static constexpr double thumbnailAreaHeight = 208;

Q_SIGNALS:
    void countChanged();

private:
    QList<RemoteTemplate> m_templates;
};
