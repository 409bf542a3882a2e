/*
 * Feeds the sticker picker from the booth view model and sends the guest's actions back to it.
 * Changes in the capture, the applied stickers or the remote set arrive as signals and run
 * refreshCapture(), refreshPlaced() or refreshSource(), which update the two list models. Those
 * models keep ids and values but ask their owner for pictures and placement on each read, so the
 * owner must tell them when such answers change. Gestures never edit rows here: they are handed to
 * the booth view model, and the rows follow when it reports its new stickers.
 */
#include "StickerPickerViewModel.h"

#include "Booth/BoothViewModel.h"
#include "Core/InPlaceRows.h"
#include "Guest/ShareViewModel.h"
#include "Media/RemoteImageCache.h"
#include "Model/BoothSettings.h"
#include "Model/PhotoSticker.h"

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cmath>

// --- tiles --------------------------------------------------------------------------

StickerTileListModel::StickerTileListModel(StickerPickerViewModel* owner) : QAbstractListModel(owner), m_owner(owner) {}

QHash<int, QByteArray> StickerTileListModel::roleNames() const {
    return {{StickerIdRole, "stickerId"},
            {EmojiRole, "emoji"},
            {ImageRole, "image"},
            {IsLoadingRole, "isLoading"},
            {IsPlacedRole, "isPlaced"}};
}

QVariant StickerTileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_tiles.size()) return {};
    const Tile& tile = m_tiles.at(index.row());
    // refreshSource() fills either the emoji or the url, so an empty emoji marks a sticker from
    // the set.
    const bool remote = tile.emoji.isEmpty();
    switch (role) {
    case StickerIdRole: return tile.id;
    case EmojiRole: return tile.emoji;
    case ImageRole: {
        if (!remote) return {};
        // The pointer leads into the owner's picture map, so the image is copied into the variant
        // at once.
        const QImage* image = m_owner->loadedImage(tile.url);
        return image ? QVariant::fromValue(*image) : QVariant();
    }
    case IsLoadingRole: return remote && m_owner->isLoading(tile.url);
    case IsPlacedRole: return m_owner->isPlaced(tile.id);
    default: return {};
    }
}

void StickerTileListModel::setTiles(const QList<Tile>& tiles) {
    // Equal tiles skip the reset, which would make the views rebuild their tiles. Pictures and
    // placements are not part of a Tile and may still differ, hence the refresh.
    if (tiles == m_tiles) {
        refreshValues();
        return;
    }
    beginResetModel();
    m_tiles = tiles;
    endResetModel();
}

void StickerTileListModel::refreshValues() {
    if (m_tiles.isEmpty()) return;
    // Id and emoji are left out because they change only through a reset in setTiles().
    Q_EMIT dataChanged(index(0), index(int(m_tiles.size()) - 1), {ImageRole, IsLoadingRole, IsPlacedRole});
}

// --- placed stickers ----------------------------------------------------------------

PlacedStickerListModel::PlacedStickerListModel(StickerPickerViewModel* owner)
    : QAbstractListModel(owner), m_owner(owner) {}

QHash<int, QByteArray> PlacedStickerListModel::roleNames() const {
    return {{StickerIdRole, "stickerId"},         {PositionXRole, "positionX"},
            {PositionYRole, "positionY"},         {StickerScaleRole, "stickerScale"},
            {StickerRotationRole, "stickerRotation"}, {EmojiRole, "emoji"},
            {ImageRole, "image"}};
}

QVariant PlacedStickerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_placed.size()) return {};
    const AppliedSticker& sticker = m_placed.at(index.row());
    switch (role) {
    case StickerIdRole: return sticker.id;
    case PositionXRole: return sticker.position.x();
    case PositionYRole: return sticker.position.y();
    case StickerScaleRole: return sticker.scale;
    case StickerRotationRole: return sticker.rotation;
    case EmojiRole: return m_owner->emojiFor(sticker.id);
    case ImageRole: {
        const std::optional<QImage> image = m_owner->imageFor(sticker.id);
        return image ? QVariant::fromValue(*image) : QVariant();
    }
    default: return {};
    }
}

void PlacedStickerListModel::setPlaced(const QList<AppliedSticker>& placed) {
    // Rows are matched by sticker id. The first callback wraps a step in a model reset; the second
    // announces a single row. Emoji and image are missing from its roles because they depend on
    // the id and the sticker source, which refreshPictures() covers.
    replaceRowsInPlace(
        m_placed, placed, &AppliedSticker::id,
        [this](const auto& step) {
            beginResetModel();
            step();
            endResetModel();
        },
        [this](int row) {
            const QModelIndex at = index(row);
            Q_EMIT dataChanged(at, at, {PositionXRole, PositionYRole, StickerScaleRole, StickerRotationRole});
        });
}

void PlacedStickerListModel::refreshPictures() {
    if (m_placed.isEmpty()) return;
    Q_EMIT dataChanged(index(0), index(int(m_placed.size()) - 1), {EmojiRole, ImageRole});
}

// --- the screen ---------------------------------------------------------------------

StickerPickerViewModel::StickerPickerViewModel(QObject* parent)
    : QObject(parent), m_tiles(new StickerTileListModel(this)), m_placed(new PlacedStickerListModel(this)) {}

StickerPickerViewModel::~StickerPickerViewModel() = default;

BoothViewModel* StickerPickerViewModel::viewModel() const {
    return m_viewModel.data();
}

void StickerPickerViewModel::setViewModel(BoothViewModel* viewModel) {
    if (viewModel == m_viewModel) return;
    // The stored handles cover two senders, the view model and its settings, so both can be
    // dropped without reaching for the old objects.
    for (const QMetaObject::Connection& c : std::as_const(m_sessionConnections)) disconnect(c);
    m_sessionConnections.clear();
    m_viewModel = viewModel;
    if (viewModel) {
        m_sessionConnections << connect(viewModel, &BoothViewModel::appliedStickersChanged, this,
                                        &StickerPickerViewModel::refreshPlaced)
                             << connect(viewModel, &BoothViewModel::capturedMediaChanged, this,
                                        &StickerPickerViewModel::refreshCapture);
        if (BoothSettings* settings = viewModel->settings())
            m_sessionConnections << connect(settings, &BoothSettings::remoteStickerSetChanged, this,
                                            &StickerPickerViewModel::refreshSource);
    }
    Q_EMIT viewModelChanged();
    // The signals report only later changes, so the current state is pulled once here.
    // refreshSource() also refreshes the placed stickers.
    refreshCapture();
    refreshSource();
}

void StickerPickerViewModel::refreshCapture() {
    const std::optional<QImage> photo = displayedImage();
    // The backdrop is made once per capture and kept, unlike the photo, which is looked up on each
    // read.
    m_backdropImage = photo ? ShareViewModel::makeBackdrop(*photo) : QImage();
    Q_EMIT captureChanged();
    // The card size and content rectangle depend on the photo's dimensions, so a new capture moves
    // the layout too.
    Q_EMIT layoutChanged();
}

bool StickerPickerViewModel::usesRemoteSet() const {
    if (!m_viewModel || !m_viewModel->settings()) return false;
    const std::optional<RemoteStickerSetData>& set = m_viewModel->settings()->remoteStickerSet();
    return set && !set->stickers.isEmpty();
}

void StickerPickerViewModel::refreshSource() {
    QList<StickerTileListModel::Tile> tiles;
    const std::optional<RemoteStickerSetData> set =
        m_viewModel && m_viewModel->settings() ? m_viewModel->settings()->remoteStickerSet() : std::nullopt;
    if (usesRemoteSet()) {
        for (const RemoteSticker& sticker : set->stickers) tiles.append({sticker.id, QString(), sticker.url});
    } else {
        for (const PhotoSticker& sticker : PhotoSticker::placeholderLibrary())
            tiles.append({sticker.id, sticker.emoji, QString()});
    }
    m_tiles->setTiles(tiles);
    refreshPlaced();
    // The same placed id may now resolve to another picture although its position, scale and
    // rotation stayed equal, so setPlaced() alone would not announce it.
    m_placed->refreshPictures();
    Q_EMIT sourceChanged();

    // The preload follows the set's id: a new id cancels the running load.
    const std::optional<QString> key = set ? std::optional<QString>(set->id) : std::nullopt;
    // Before the first run the stored key is empty, just like the key for no set. The generation
    // test lets that first call through; afterwards an unchanged id leaves the running or finished
    // load alone.
    if (key == m_preloadKey && m_preloadGeneration > 0) return;
    m_preloadKey = key;
    // Raised before the check for an empty set, so that removing the set also makes a running
    // load's result stale.
    const quint64 generation = ++m_preloadGeneration;
    if (!set || set->stickers.isEmpty()) return;
    QStringList urls;
    for (const RemoteSticker& sticker : set->stickers) urls << sticker.url;
    preload(set->id, urls, generation);
}

// The arguments are taken by value because the coroutine goes on after its caller has returned;
// references could dangle once it suspends.
QCoro::Task<void> StickerPickerViewModel::preload(QString setId, QStringList urls, quint64 generation) {
    Q_UNUSED(setId);
    QPointer<StickerPickerViewModel> self(this);
    auto loading = RemoteImageCache::shared().preloadedImages(std::move(urls));
    QHash<QString, QImage> images = co_await std::move(loading);
    // While the load was suspended the screen may have been destroyed, so the guarded pointer is
    // tested before any member is read. If one set loads as generation 1 and another then starts
    // as 2, the first result finds 2 here and is dropped.
    if (!self || self->m_preloadGeneration != generation) co_return;
    self->m_remoteImages = std::move(images);
    self->m_tiles->refreshValues();
    self->m_placed->refreshPictures();
    Q_EMIT self->remoteImagesChanged();
}

void StickerPickerViewModel::refreshPlaced() {
    m_placed->setPlaced(m_viewModel ? m_viewModel->appliedStickers() : QList<AppliedSticker>());
    // Tiles show whether their sticker is on the photo, so they are refreshed with every change of
    // placement.
    m_tiles->refreshValues();
}

// The returned pointer holds only until preload() replaces the map; callers copy the image
// straight away.
const QImage* StickerPickerViewModel::loadedImage(const QString& url) const {
    const auto found = m_remoteImages.constFind(url);
    return found == m_remoteImages.constEnd() ? nullptr : &*found;
}

QString StickerPickerViewModel::emojiFor(const QString& id) const {
    // emojiFor() and imageFor() follow the same source, so at most one of them yields a picture
    // for an id.
    if (usesRemoteSet()) return {};
    for (const PhotoSticker& sticker : PhotoSticker::placeholderLibrary())
        if (sticker.id == id) return sticker.emoji;
    return {};
}

std::optional<QImage> StickerPickerViewModel::imageFor(const QString& id) const {
    if (!usesRemoteSet()) return std::nullopt;
    // A true usesRemoteSet() means that the view model, its settings and the set exist, which this
    // unchecked chain relies on.
    for (const RemoteSticker& sticker : m_viewModel->settings()->remoteStickerSet()->stickers) {
        if (sticker.id != id) continue;
        if (const QImage* image = loadedImage(sticker.url)) return *image;
        return std::nullopt;
    }
    return std::nullopt;
}

bool StickerPickerViewModel::isPlaced(const QString& id) const {
    return record(id).has_value();
}

// Returns a copy of the first match. A result also proves that the view model exists, so the
// commit methods use it without a further check.
std::optional<AppliedSticker> StickerPickerViewModel::record(const QString& id) const {
    if (!m_viewModel) return std::nullopt;
    for (const AppliedSticker& sticker : m_viewModel->appliedStickers())
        if (sticker.id == id) return sticker;
    return std::nullopt;
}

QString StickerPickerViewModel::captureKind() const {
    if (!m_viewModel || !m_viewModel->capturedMedia()) return {};
    const MediaKind& kind = m_viewModel->capturedMedia()->kind();
    if (kind.asPhoto()) return QStringLiteral("photo");
    if (kind.asGif()) return QStringLiteral("gif");
    return QStringLiteral("video");
}

std::optional<QImage> StickerPickerViewModel::displayedImage() const {
    if (!m_viewModel || !m_viewModel->capturedMedia()) return std::nullopt;
    if (const MediaKind::Photo* photo = m_viewModel->capturedMedia()->kind().asPhoto()) return photo->image;
    return std::nullopt;
}

QVariant StickerPickerViewModel::photoVariant() const {
    const std::optional<QImage> image = displayedImage();
    return image ? QVariant::fromValue(*image) : QVariant();
}

QVariant StickerPickerViewModel::previewImageVariant() const {
    if (!m_viewModel || !m_viewModel->capturedMedia()) return {};
    return QVariant::fromValue(m_viewModel->capturedMedia()->previewImage());
}

QSizeF StickerPickerViewModel::padFitSize(std::optional<QSizeF> photoSize, double maxWidth, double maxHeight) {
    if (photoSize && photoSize->width() > 0 && photoSize->height() > 0) {
        // The smaller ratio keeps both sides inside. A 3000 by 2000 photo in a 1200 by 900 box
        // gives 0.4 and 0.45; 0.4 wins and the result is 1200 by 800.
        const double f = std::min(maxWidth / photoSize->width(), maxHeight / photoSize->height());
        return {photoSize->width() * f, photoSize->height() * f};
    }
    return {maxWidth, maxHeight};
}

QRectF StickerPickerViewModel::aspectFitRect(QSizeF contentSize, QSizeF box) {
    const double cw = contentSize.width(), ch = contentSize.height(), bw = box.width(), bh = box.height();
    // The negated comparisons also catch NaN, which would pass a plain "<= 0" test. A default
    // QSizeF has sides of -1, so a missing photo ends here as well.
    if (!(cw > 0) || !(ch > 0) || !(bw > 0) || !(bh > 0)) return {0, 0, bw, bh};
    const double aspect = cw / ch;
    double width = 0, height = 0;
    // Content wider in proportion than the box takes the full width, other content the full
    // height. For 300 by 200 in a 600 by 600 box, 1.5 exceeds 1, so the result is 600 by 400,
    // placed at (0, 100).
    if (aspect > bw / bh) {
        width = bw;
        height = bw / aspect;
    } else {
        height = bh;
        width = aspect * bh;
    }
    return {(bw - width) / 2, (bh - height) / 2, width, height};
}

void StickerPickerViewModel::setViewSize(QSizeF size) {
    if (size == m_viewSize) return;
    m_viewSize = size;
    Q_EMIT layoutChanged();
}

// A 1920 by 1080 view leaves 1190 by 864; a 1080 by 1920 view leaves 972 by 1426. A square view
// takes the portrait branch, as isLandscape() does, and the 200 floor applies there below a height
// of 694.
QSizeF StickerPickerViewModel::cardBox(QSizeF viewSize) {
    const double w = viewSize.width(), h = viewSize.height();
    // A window too small for the rest leaves the card no room (never a
    // negative size).
    if (w > h) return {std::max(w - 520 - 90 - 120, 0.0), std::max(h * 0.8, 0.0)};
    return {std::max(w * 0.9, 0.0), std::max(h - 140 - 56 - 298, 200.0)};
}

QSizeF StickerPickerViewModel::cardSize() const {
    const QSizeF box = cardBox(m_viewSize);
    const std::optional<QImage> photo = displayedImage();
    return padFitSize(photo ? std::optional<QSizeF>(QSizeF(photo->size())) : std::nullopt, box.width(), box.height());
}

QRectF StickerPickerViewModel::contentRect() const {
    const std::optional<QImage> photo = displayedImage();
    // With a photo the card already has its proportions, so the rectangle fills the card apart
    // from rounding. Without one it is the whole card.
    return aspectFitRect(photo ? QSizeF(photo->size()) : QSizeF(), cardSize());
}

QPointF StickerPickerViewModel::positionAfterDrag(QPointF position, QRectF contentRect, QPointF translation) {
    const auto clampUnit = [](double value) {
        // A rectangle without width or height can lead to 0 / 0. std::min would let that NaN
        // through, so it is caught first.
        if (std::isnan(value) || value < 0) return 0.0;
        return std::min(value, 1.0);
    };
    // The stored position is a fraction of the content rectangle. It becomes points, is moved, and
    // is turned back into a fraction. In a 400 by 300 rectangle at the origin, (0.5, 0.5) dragged
    // by (100, -200) goes from (200, 150) to (300, -50), which is stored as (0.75, 0).
    const double centreX = contentRect.x() + contentRect.width() * position.x();
    const double centreY = contentRect.y() + contentRect.height() * position.y();
    const double x = (centreX + translation.x() - contentRect.x()) / contentRect.width();
    const double y = (centreY + translation.y() - contentRect.y()) / contentRect.height();
    return {clampUnit(x), clampUnit(y)};
}

double StickerPickerViewModel::scaleAfterPinch(double scale, double factor) {
    // The limit applies to the product, not to the factor: 1.5 pinched by 2.5 gives 3.75 and
    // settles at 3.0, and 0.5 by 0.5 settles at 0.3.
    return std::max(std::min(scale * factor, 3.0), 0.3);
}

void StickerPickerViewModel::toggleSticker(const QString& id) {
    if (m_viewModel) m_viewModel->toggleSticker(id);
}

void StickerPickerViewModel::commitDrag(const QString& id, QRectF contentRect, QPointF translation) {
    const std::optional<AppliedSticker> sticker = record(id);
    // The sticker may have been taken off the photo before the gesture ended; the commit then does
    // nothing.
    if (!sticker) return;
    // The translation is added to the stored position, so it must be the whole drag, committed
    // once. The rectangle has to be in the same units as the translation.
    m_viewModel->updateSticker(id, positionAfterDrag(sticker->position, contentRect, translation), std::nullopt,
                               std::nullopt);
}

void StickerPickerViewModel::commitPinch(const QString& id, double factor) {
    const std::optional<AppliedSticker> sticker = record(id);
    if (!sticker) return;
    // The factor multiplies the stored scale, so it must cover the whole pinch: 1.2 with a factor
    // of 1.5 becomes 1.8.
    m_viewModel->updateSticker(id, std::nullopt, scaleAfterPinch(sticker->scale, factor), std::nullopt);
}

void StickerPickerViewModel::commitTurn(const QString& id, double angle) {
    const std::optional<AppliedSticker> sticker = record(id);
    if (!sticker) return;
    m_viewModel->updateSticker(id, std::nullopt, std::nullopt, rotationAfterTurn(sticker->rotation, angle));
}

void StickerPickerViewModel::next() {
    if (m_viewModel) m_viewModel->finishStickers();
}

void StickerPickerViewModel::reshoot() {
    if (m_viewModel) m_viewModel->retake();
}
