#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The tiles of an effect card's grid (colour filters, sticker sets), one row
// per item of the account's list in its order: the id, the caption, whether
// it is chosen, and its picture: a rendered preview (filters) or up to four
// sticker image addresses, http(s) only, "" for a cell left empty (sets).
// A new list resets the rows; new previews or a new choice change only the
// rows they touch. GUI thread only.
class EffectTileListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the effect cards.")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, SelectedRole, ThumbnailRole, HasThumbnailRole, StickerUrlsRole };
    struct Tile {
        QString id;
        QString name;
        QStringList stickerUrls;
    };

    explicit EffectTileListModel(QObject* parent = nullptr);

    void setTiles(const QList<Tile>& tiles);
    void setSelected(const QSet<QString>& ids);
    void setThumbnails(const QHash<QString, QImage>& thumbnails);
    const QHash<QString, QImage>& thumbnails() const { return m_thumbnails; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void changeRows(const QList<int>& roles, const QSet<QString>& ids);

    QList<Tile> m_tiles;
    QSet<QString> m_selected;
    QHash<QString, QImage> m_thumbnails;
};
