#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// A fixed row of switch tiles of a device-side event editor (capture modes,
// guest actions): key (the member's raw value), title, platform symbol and
// whether the stored record holds the member. The owner calls refresh()
// after every change of the record; only rows whose state moved signal.
// GUI thread.
class EventToggleTileListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its editor's model.")
    Q_PROPERTY(int count READ count CONSTANT)
public:
    enum Role { KeyRole = Qt::UserRole + 1, TitleRole, SymbolRole, IsOnRole };

    struct Tile {
        QString key;
        QString title;
        QString symbol;
    };
    using IsOn = std::function<bool(int row)>;

    EventToggleTileListModel(QList<Tile> tiles, IsOn isOn, QObject* parent);

    int count() const { return int(m_tiles.size()); }
    bool isOn(int row) const { return m_isOn(row); }
    const Tile& tile(int row) const { return m_tiles.at(row); }
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Tile> m_tiles;
    IsOn m_isOn;
    QList<bool> m_shown;
};
