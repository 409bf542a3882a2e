#pragma once

#include "Model/RemoteTemplate.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The cards of the photo-layout row, one per shown template, keyed by the
// template's id: a new list moves, inserts, removes or changes only the rows
// that differ. Each card carries the template, its strip flag and its
// caption "<w>×<h> · <n> photo(s)" (the width halved for a strip). GUI
// thread only.
class PhotoLayoutCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the photo-layout row's model")
public:
    enum Role { TemplateIdRole = Qt::UserRole + 1, NameRole, TemplateRole, StripRole, CaptionRole };

    explicit PhotoLayoutCardListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    static QString caption(const RemoteTemplate& layout);

    void setTemplates(const QList<RemoteTemplate>& templates);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        QString id;
        QString name;  // the template compares by id alone
        RemoteTemplate layout;
        bool strip = false;
        QString caption;
        bool operator==(const Row&) const = default;
    };
    QList<Row> m_rows;
};
