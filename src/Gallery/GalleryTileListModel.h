#pragma once

#include "Model/EventMedia.h"

#include <QAbstractListModel>
#include <QList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The tiles of the gallery grid, one row per shown capture: what the tile
// draws (its picture rule and address) and its kind badge. A new list of the
// same ids in the same order changes nothing, so the grid keeps its
// delegates; any other list resets the rows.
//
// GUI thread only.
class GalleryTileListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by DeviceGalleryViewModel")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { MediaIdRole = Qt::UserRole + 1, MediaTypeRole, BadgeRole, PictureKindRole, PictureURLRole };

    // How a tile draws its picture.
    enum class PictureKind { video, gif, image, fill };
    struct Tile {
        QString mediaId;
        QString mediaType;
        QString badge;                 // empty: no badge
        PictureKind pictureKind = PictureKind::fill;
        QUrl pictureURL;               // empty for `fill`
        bool operator==(const Tile&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    // The tile of `item` in the operator's look (`station` false) or the station's.
    static Tile tile(const EventMedia& item, bool station);
    static QString pictureKindName(PictureKind kind);

    // Shows `items`; true when the rows were replaced.
    bool setItems(const QList<EventMedia>& items, bool station);
    const QList<Tile>& tiles() const { return m_tiles; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<Tile> m_tiles;
};
