#pragma once

#include "Model/AppliedSticker.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BoothViewModel;
class StickerPickerViewModel;
namespace QCoro {
template <typename T> class Task;
}
Q_MOC_INCLUDE("Booth/BoothViewModel.h")

// The picker's tiles: the event set's stickers in set order when the set has
// any, else the built-in emoji. Roles: stickerId, emoji ("" for a set
// sticker), image (the loaded picture, null while none), isLoading (a set
// sticker whose picture is not in the screen's map: its spinner) and
// isPlaced (a sticker with this id is on the photo).
class StickerTileListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sticker picker's model makes its tiles.")
public:
    enum Role { StickerIdRole = Qt::UserRole + 1, EmojiRole, ImageRole, IsLoadingRole, IsPlacedRole };
    struct Tile {
        QString id;
        QString emoji;   // built-in library
        QString url;     // set sticker
        bool operator==(const Tile&) const = default;
    };

    explicit StickerTileListModel(StickerPickerViewModel* owner);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_tiles.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Tile>& tiles() const { return m_tiles; }
    void setTiles(const QList<Tile>& tiles);
    // Pictures or placements changed: the value roles of every row.
    void refreshValues();

private:
    StickerPickerViewModel* m_owner;
    QList<Tile> m_tiles;
};

// The stickers on the photo, in the order of placing (later ones above).
// Roles: stickerId, positionX, positionY, stickerScale, stickerRotation
// (radians), emoji and image (the picture drawn: an emoji, a loaded set
// picture, or neither). A change of a sticker's values updates its row in
// place; the rows are rebuilt only when stickers come or go.
class PlacedStickerListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sticker picker's model makes its placed stickers.")
public:
    enum Role {
        StickerIdRole = Qt::UserRole + 1,
        PositionXRole,
        PositionYRole,
        StickerScaleRole,
        StickerRotationRole,
        EmojiRole,
        ImageRole,
    };

    explicit PlacedStickerListModel(StickerPickerViewModel* owner);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_placed.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setPlaced(const QList<AppliedSticker>& placed);
    void refreshPictures();

private:
    StickerPickerViewModel* m_owner;
    QList<AppliedSticker> m_placed;
};

// The sticker picker (StickerPickerView): where the stickers come from, the
// pictures of the event's set loaded ahead of use, the photo card's size and
// the photo's rectangle in it, the tiles and placed stickers, the commit of
// a gesture on a placed sticker, "Next" and "Reshoot".
//
// The set's pictures are loaded through the shared image cache by one task
// keyed by the set's id: a new id starts a new load and the older one's
// result is dropped. The map of loaded pictures is replaced whole by each
// load and kept while the screen lives. GUI thread only.
class StickerPickerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(StickerTileListModel* tiles READ tiles CONSTANT)
    Q_PROPERTY(PlacedStickerListModel* placed READ placed CONSTANT)
    Q_PROPERTY(bool usesRemoteSet READ usesRemoteSet NOTIFY sourceChanged)
    // "photo", "gif", "video" or "" (no capture).
    Q_PROPERTY(QString captureKind READ captureKind NOTIFY captureChanged)
    Q_PROPERTY(QVariant photo READ photoVariant NOTIFY captureChanged)
    Q_PROPERTY(QVariant previewImage READ previewImageVariant NOTIFY captureChanged)
    // The photo made small, for the window's blurred backdrop.
    Q_PROPERTY(QVariant backdropImage READ backdropImageVariant NOTIFY captureChanged)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY layoutChanged)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY layoutChanged)
    Q_PROPERTY(QSizeF cardSize READ cardSize NOTIFY layoutChanged)
    Q_PROPERTY(QRectF contentRect READ contentRect NOTIFY layoutChanged)
    Q_PROPERTY(double tileSize READ tileSize NOTIFY layoutChanged)
    Q_PROPERTY(double nextWidth READ nextWidth NOTIFY layoutChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString nextLabel READ nextLabel CONSTANT)
    Q_PROPERTY(QString reshootLabel READ reshootLabel CONSTANT)

public:
    explicit StickerPickerViewModel(QObject* parent = nullptr);
    ~StickerPickerViewModel() override;

    BoothViewModel* viewModel() const;
    void setViewModel(BoothViewModel* viewModel);
    StickerTileListModel* tiles() const { return m_tiles; }
    PlacedStickerListModel* placed() const { return m_placed; }

    // The set's stickers are used when the set is present and not empty.
    bool usesRemoteSet() const;
    const QHash<QString, QImage>& remoteImages() const { return m_remoteImages; }
    // The picture a sticker id draws on the photo: its emoji (built-in), its
    // loaded set picture, or neither.
    QString emojiFor(const QString& id) const;
    std::optional<QImage> imageFor(const QString& id) const;
    bool isPlaced(const QString& id) const;
    bool isLoading(const QString& url) const { return !m_remoteImages.contains(url); }
    const QImage* loadedImage(const QString& url) const;

    QString captureKind() const;
    // The photo of a photo capture (nothing for a GIF, video or no capture).
    std::optional<QImage> displayedImage() const;
    QVariant photoVariant() const;
    QVariant previewImageVariant() const;
    QVariant backdropImageVariant() const { return m_backdropImage; }

    // The photo fitted into a box (scaled up or down), or the box itself
    // when there is no photo of positive size.
    static QSizeF padFitSize(std::optional<QSizeF> photoSize, double maxWidth, double maxHeight);
    // A content size centred and fitted in a box at the origin; the whole
    // box when any side is not above 0.
    static QRectF aspectFitRect(QSizeF contentSize, QSizeF box);

    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size);
    bool isLandscape() const { return m_viewSize.width() > m_viewSize.height(); }
    // The photo card's box and size for the view's size: beside a 520-wide
    // column in landscape, above the tiles in portrait (at least 200 high).
    static QSizeF cardBox(QSizeF viewSize);
    QSizeF cardSize() const;
    // The photo's rectangle inside the card, where stickers are placed.
    QRectF contentRect() const;
    double tileSize() const { return isLandscape() ? 112 : 122; }
    double nextWidth() const { return isLandscape() ? 300 : 340; }

    QString title() const { return tr("Add stickers"); }
    QString hint() const { return tr("Tap to add, drag to move, pinch to resize."); }
    QString nextLabel() const { return tr("Next"); }
    QString reshootLabel() const { return tr("Reshoot"); }

    // The settled values of ended gestures. A position keeps both axes within
    // 0…1 (below 0 or not a number: 0); a scale within 0.3…3.0; a rotation
    // adds the turn, unbounded.
    static QPointF positionAfterDrag(QPointF position, QRectF contentRect, QPointF translation);
    static double scaleAfterPinch(double scale, double factor);
    static double rotationAfterTurn(double rotation, double angle) { return rotation + angle; }

    Q_INVOKABLE void toggleSticker(const QString& id);
    // An ended drag of `translation` points on the sticker of `id`.
    Q_INVOKABLE void commitDrag(const QString& id, QRectF contentRect, QPointF translation);
    // An ended pinch by `factor`; an ended turn by `angle` radians.
    Q_INVOKABLE void commitPinch(const QString& id, double factor);
    Q_INVOKABLE void commitTurn(const QString& id, double angle);
    Q_INVOKABLE void next();
    Q_INVOKABLE void reshoot();

    // The running preload's set id (tests).
    const std::optional<QString>& preloadKey() const { return m_preloadKey; }

Q_SIGNALS:
    void viewModelChanged();
    void sourceChanged();
    void captureChanged();
    void layoutChanged();
    void remoteImagesChanged();

private:
    void refreshSource();
    void refreshPlaced();
    void refreshCapture();
    std::optional<AppliedSticker> record(const QString& id) const;
    QCoro::Task<void> preload(QString setId, QStringList urls, quint64 generation);

    QPointer<BoothViewModel> m_viewModel;
    StickerTileListModel* m_tiles;
    PlacedStickerListModel* m_placed;
    QHash<QString, QImage> m_remoteImages;
    std::optional<QString> m_preloadKey;
    quint64 m_preloadGeneration = 0;
    QSizeF m_viewSize;
    QImage m_backdropImage;
    QList<QMetaObject::Connection> m_sessionConnections;
};
