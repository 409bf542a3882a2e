#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The rows of the library browser's category menu: the fixed category list
// in its order, each ticked or not. Ticking changes one row. GUI thread only.
class TemplateCategoryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the library browser's model")

public:
    enum Role { NameRole = Qt::UserRole + 1, TickedRole };

    explicit TemplateCategoryListModel(QObject* parent = nullptr);

    const QSet<QString>& ticked() const { return m_ticked; }
    // Ticks an unticked name, unticks a ticked one; names off the list are ignored.
    void toggle(const QString& name);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void tickedChanged();

private:
    QStringList m_names;
    QSet<QString> m_ticked;
};
