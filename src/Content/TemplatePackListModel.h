#pragma once

#include "Model/RemoteTemplatePack.h"

#include <QAbstractListModel>
#include <QList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The pack cards of the template library browser, in the order given.
// GUI thread only.
class TemplatePackListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the library browser's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        PackIdRole = Qt::UserRole + 1,
        NameRole,
        // "3 designs · Wedding", "1 design".
        DetailTextRole,
        // The cover's address when it is an http(s) URL, else empty.
        CoverUrlRole,
        HasCoverUrlRole,
    };

    explicit TemplatePackListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int count() const { return int(m_packs.size()); }
    const QList<RemoteTemplatePack>& packs() const { return m_packs; }
    void setPacks(const QList<RemoteTemplatePack>& packs);

    static QString detailText(const RemoteTemplatePack& pack);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<RemoteTemplatePack> m_packs;
};
