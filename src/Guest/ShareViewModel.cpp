/*
 * Drives the share screen: it picks the active medium (the capture or its GIF variant), derives
 * texts, tiles, print limits and a small backdrop from it, and carries out printing, saving and
 * sending. A new session, a new medium or the GIF switch runs through onMediaChanged(); a change
 * of print allowance or settings refreshes just the tiles and limits. Slow work goes to the global
 * thread pool or into QCoro tasks, and since the screen may close meanwhile, code that runs after
 * a wait uses copies or checks a QPointer.
 */
#include "ShareViewModel.h"

#include "Booth/BoothViewModel.h"
#include "Core/AppPaths.h"
#include "Core/UuidText.h"
#include "Guest/DeliveryEntryViewModel.h"
#include "Guest/QRCodeFullScreenViewModel.h"
#include "Media/PhotoExporter.h"
#include "Media/PhotoLibrarySaver.h"
#include "Media/QRCodeGenerator.h"
#include "Model/BoothSettings.h"
#include "Model/CaptureMode.h"
#include "Platform/DeviceHandoff.h"
#include "Printing/PrintService.h"
#include "Service/GuestDelivery.h"
#include "Service/ShareActivity.h"
#include "Service/UploadQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <algorithm>
#include <cmath>

namespace {

void keepSharedPhoto(const QImage& photo) {
    PhotoLibrarySaver::save(photo, [](bool) {});
}

// The GIF written for the card's player (and nothing else): a fresh UUID
// name in the temporary folder.
std::optional<QUrl> writeShareGifFile(const QByteArray& data) {
    const QString path = QDir(AppPaths::temporary()).filePath(uuidText(QUuid::createUuid()) + QStringLiteral(".gif"));
    QSaveFile file(path);
    // QSaveFile puts the file in place only on commit, so a player never opens a half-written GIF
    // and a failed write leaves nothing under this name.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) return std::nullopt;
    return QUrl::fromLocalFile(path);
}

// An entry screen's send; the screen may outlive the share screen.
QCoro::Task<std::optional<QString>> shareDeliveryThrough(QPointer<ShareViewModel> self, QString method,
                                                         QString recipient) {
    // QCoro tasks start at once, so sendDelivery() has read the model's members before its first
    // wait and uses none afterwards.
    if (!self) co_return GuestDelivery::notSentText();
    auto call = self->sendDelivery(std::move(method), std::move(recipient));
    co_return co_await std::move(call);
}

// Hands the QR screen its payload once made, unless the screen went.
QCoro::Task<void> fillSharePayload(QPointer<QRCodeFullScreenViewModel> target,
                                   QCoro::Task<std::optional<ShareViewModel::Payload>> making) {
    std::optional<ShareViewModel::Payload> payload = co_await std::move(making);
    if (target) target->setLocalFallbackPayload(std::move(payload));
}

}  // namespace

void ShareViewDependencies::printThroughService(const QImage& picture, BoothSettings* settings,
                                                std::optional<QString> templateID, bool inferTemplate) {
    if (!settings) return;
    PrintService::print(PrintPicture::fromImage(picture), *settings, templateID, inferTemplate);
}

// ---- ShareTileListModel ----

QVariant ShareTileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_tiles.size()) return {};
    const Tile& tile = m_tiles.at(index.row());
    switch (role) {
    case KeyRole: return tile.key;
    case IconNameRole: return ShareViewModel::padIconName(tile.icon);
    case TitleRole: return tile.title;
    default: return {};
    }
}

QHash<int, QByteArray> ShareTileListModel::roleNames() const {
    return {{KeyRole, "key"}, {IconNameRole, "tileIcon"}, {TitleRole, "tileTitle"}};
}

// Works in two passes: tiles no longer wanted go, then missing ones are inserted where the rows
// differ. This needs the tiles that stay to keep their order and no tile to occur twice, which
// deliveryOptions() ensures by appending in a fixed order. From [email, print] to [qrCode, email],
// print is removed, qrCode is inserted at row 0 and email already matches at row 1.
void ShareTileListModel::setTiles(const QList<Tile>& tiles) {
    if (tiles == m_tiles) return;
    // Rows go and come one at a time, so delegates of tiles that stay are kept.
    for (qsizetype row = m_tiles.size() - 1; row >= 0; --row) {
        // Counting down keeps the rows still to be visited at their numbers after a removal.
        if (!tiles.contains(m_tiles.at(row))) {
            beginRemoveRows({}, int(row), int(row));
            m_tiles.removeAt(row);
            endRemoveRows();
        }
    }
    for (qsizetype row = 0; row < tiles.size(); ++row) {
        if (row < m_tiles.size() && m_tiles.at(row) == tiles.at(row)) continue;
        beginInsertRows({}, int(row), int(row));
        m_tiles.insert(row, tiles.at(row));
        endInsertRows();
    }
}

// ---- ShareViewModel ----

ShareViewModel::ShareViewModel(QObject* parent) : ShareViewModel(nullptr, Dependencies(), parent) {}

ShareViewModel::ShareViewModel(BoothViewModel* viewModel, Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies)), m_tiles(new ShareTileListModel(this)) {
    // Runs last because a session fills the tile list at once; a null session returns early.
    setViewModel(viewModel);
}

ShareViewModel::~ShareViewModel() {
    if (m_gifFile) QFile::remove(m_gifFile->second.toLocalFile());
}

BoothViewModel* ShareViewModel::viewModel() const { return m_viewModel; }

void ShareViewModel::setViewModel(BoothViewModel* viewModel) {
    if (m_viewModel == viewModel) return;
    // Signals of the former session would otherwise still refresh this screen.
    for (const QMetaObject::Connection& connection : m_sessionConnections) disconnect(connection);
    m_sessionConnections.clear();
    m_viewModel = viewModel;
    if (viewModel) {
        const auto media = [this] { onMediaChanged(); };
        const auto allowance = [this] {
            Q_EMIT printAllowanceChanged();
            refreshTiles();
        };
        m_sessionConnections = {
            connect(viewModel, &BoothViewModel::capturedMediaChanged, this, media),
            connect(viewModel, &BoothViewModel::gifVariantChanged, this, media),
            connect(viewModel, &BoothViewModel::canManuallyPrintChanged, this, allowance),
            connect(viewModel, &BoothViewModel::settingsChangeForwarded, this, allowance),
        };
    }
    Q_EMIT viewModelChanged();
    // Runs for a null session too, which clears the backdrop and empties the tiles.
    onMediaChanged();
}

// The shorter side becomes 48 pixels and the shape is kept: 1600 × 1200 gives 64 × 48. RGB32 drops
// the alpha channel.
QImage ShareViewModel::makeBackdrop(const QImage& preview) {
    if (preview.isNull()) return {};
    return preview.scaled(QSize(48, 48), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

void ShareViewModel::onMediaChanged() {
    // Numbers each change so that a late result of an older one is dropped: if 5 is still being
    // scaled when 6 begins, the backdrop of 5 no longer matches the counter.
    const quint64 generation = ++m_backdropGeneration;
    QPointer<ShareViewModel> self(this);
    const QImage preview = previewImage();
    // Cleared first, so the old picture does not stay behind the new medium while the next one is
    // scaled.
    m_backdropImage = QImage();
    Q_EMIT backdropImageChanged();
    if (!preview.isNull()) {
        auto shrink = [preview] { return makeBackdrop(preview); };
        QFuture<QImage> made = QtConcurrent::run(QThreadPool::globalInstance(), std::move(shrink));
        // Passing this as context brings the continuation back to the model's thread, where
        // members may be set and signals emitted.
        made.then(this, [self, generation](const QImage& backdrop) {
            if (!self || generation != self->m_backdropGeneration) return;
            self->m_backdropImage = backdrop;
            Q_EMIT self->backdropImageChanged();
        });
    }
    Q_EMIT mediaChanged();
    Q_EMIT printAllowanceChanged();
    refreshTiles();
}

BoothSettings* ShareViewModel::settings() const { return m_viewModel ? m_viewModel->settings() : nullptr; }

UploadQueue& ShareViewModel::uploadQueue() const {
    return m_dependencies.uploadQueue ? *m_dependencies.uploadQueue : UploadQueue::shared();
}

void ShareViewModel::setIsShowingQRCode(bool on) {
    m_isShowingQRCode = on;
    Q_EMIT flagsChanged();
}

void ShareViewModel::setIsShowingEmailEntry(bool on) {
    m_isShowingEmailEntry = on;
    Q_EMIT flagsChanged();
}

void ShareViewModel::setIsShowingTextEntry(bool on) {
    m_isShowingTextEntry = on;
    Q_EMIT flagsChanged();
}

void ShareViewModel::setIsShowingPrintCopies(bool on) {
    m_isShowingPrintCopies = on;
    Q_EMIT flagsChanged();
}

void ShareViewModel::setIsShowingGif(bool on) {
    if (m_isShowingGif == on) return;
    m_isShowingGif = on;
    onMediaChanged();
}

// The GIF switch counts only while a variant exists; without one the capture itself stays active.
std::optional<CapturedMedia> ShareViewModel::activeMedia() const {
    if (!m_viewModel) return std::nullopt;
    if (m_isShowingGif && m_viewModel->gifVariant()) return m_viewModel->gifVariant();
    return m_viewModel->capturedMedia();
}

std::optional<QUuid> ShareViewModel::activeMediaID() const {
    if (!m_viewModel) return std::nullopt;
    if (m_isShowingGif && m_viewModel->gifVariantMediaID()) return m_viewModel->gifVariantMediaID();
    return m_viewModel->lastEnqueuedMediaID();
}

bool ShareViewModel::hasGifVariant() const { return m_viewModel && m_viewModel->gifVariant().has_value(); }

bool ShareViewModel::isActiveMediaGif() const {
    const std::optional<CapturedMedia> media = activeMedia();
    return media && media->kind().asGif();
}

bool ShareViewModel::isActiveMediaVideo() const {
    const std::optional<CapturedMedia> media = activeMedia();
    return media && media->kind().asVideo();
}

QString ShareViewModel::activeKind() const {
    const std::optional<CapturedMedia> media = activeMedia();
    if (!media) return {};
    if (media->kind().asGif()) return QStringLiteral("gif");
    if (media->kind().asVideo()) return QStringLiteral("video");
    return QStringLiteral("photo");
}

QImage ShareViewModel::previewImage() const {
    const std::optional<CapturedMedia> media = activeMedia();
    return media ? media->previewImage() : QImage();
}

// A video has its own file and a photo gives an empty URL. A GIF exists as bytes, so it is written
// once and remembered by media ID, and repeated reads make no new file. Another GIF replaces the
// file; a failed write is not remembered, so the next call tries again.
QUrl ShareViewModel::activeFileURL() const {
    const std::optional<CapturedMedia> media = activeMedia();
    if (!media) return {};
    if (const MediaKind::Video* video = media->kind().asVideo()) return video->url;
    const MediaKind::Gif* gif = media->kind().asGif();
    if (!gif) return {};
    if (m_gifFile && m_gifFile->first == media->id()) return m_gifFile->second;
    // The old file must go before the reset below, which drops the record of its path.
    if (m_gifFile) QFile::remove(m_gifFile->second.toLocalFile());
    m_gifFile.reset();
    if (const std::optional<QUrl> file = writeShareGifFile(gif->data)) m_gifFile = std::make_pair(media->id(), *file);
    return m_gifFile ? m_gifFile->second : QUrl();
}

// The word stays untranslated: padShareTitle() and subtitle() compare it with "photo", so a
// translation here would give photos the wrong wording.
QString ShareViewModel::mediaWord() const {
    if (isActiveMediaGif()) return QStringLiteral("GIF");
    if (isActiveMediaVideo()) return QStringLiteral("video");
    return QStringLiteral("photo");
}

QString ShareViewModel::padShareTitle() const {
    const QString word = mediaWord();
    return word == QLatin1String("photo") ? tr("Get your photos") : tr("Get your") + QLatin1Char(' ') + word;
}

QString ShareViewModel::subtitle() const {
    return mediaWord() == QLatin1String("photo") ? tr("Choose how you want them") : tr("Choose how you want it");
}

QString ShareViewModel::badgeText() const {
    if (isActiveMediaGif()) return tr("GIF");
    if (!isActiveMediaVideo()) return {};
    // A boomerang is held as a video, so the capture mode tells the two apart.
    return m_viewModel && m_viewModel->activeCaptureMode() == CaptureMode::boomerang ? tr("BOOMERANG") : tr("VIDEO");
}

// How many copies may be offered, from 1 to 20. With 5 prints per session and 2 made, 3 remain; if
// the event allows 100 and 99 are made, the smaller remainder 1 wins. A session setting below 1
// sets no limit. An exhausted limit still gives 1, because printPhoto() asks canManuallyPrint()
// before each copy.
int ShareViewModel::printCopiesLimit() const {
    qint64 limit = 20;
    if (const BoothSettings* s = settings(); s && m_viewModel) {
        if (s->maxPrintsPerSession() >= 1) limit = std::min<qint64>(20, s->maxPrintsPerSession() - m_viewModel->sessionPrintCount());
        if (s->maxPrintsPerEvent()) limit = std::min<qint64>(limit, *s->maxPrintsPerEvent() - m_viewModel->eventPrintCount());
    }
    return limit < 2 ? 1 : int(limit);
}

// The order must stay fixed for setTiles(), and the keys must match those in activateTile().
QList<ShareTileListModel::Tile> ShareViewModel::deliveryOptions() const {
    QList<ShareTileListModel::Tile> tiles;
    const BoothSettings* s = settings();
    if (!s) return tiles;
    const QSet<SharingOption>& options = s->sharingOptions();
    if (options.contains(SharingOption::qrCode) && s->eventServerID())
        tiles.append({QStringLiteral("qrCode"), QStringLiteral("qrcode"), tr("QR code")});
    if (options.contains(SharingOption::email)) tiles.append({QStringLiteral("email"), QStringLiteral("envelope"), tr("Email")});
    if (options.contains(SharingOption::sms)) tiles.append({QStringLiteral("sms"), QStringLiteral("message"), tr("Text")});
    // Offered only where the platform can hand a capture to a nearby device.
    if (options.contains(SharingOption::airDrop) && DeviceHandoff::isAvailable())
        tiles.append({QStringLiteral("airDrop"), QStringLiteral("square.and.arrow.up"), tr("AirDrop")});
    if (s->printingEnabled() && m_viewModel->canManuallyPrint() && !isActiveMediaGif() && !isActiveMediaVideo())
        tiles.append({QStringLiteral("print"), QStringLiteral("printer"), tr("Print")});
    return tiles;
}

QString ShareViewModel::padIconName(const QString& icon) {
    if (icon == QLatin1String("qrcode")) return QStringLiteral("qr");
    if (icon == QLatin1String("envelope")) return QStringLiteral("mail");
    if (icon == QLatin1String("square.and.arrow.up")) return QStringLiteral("share");
    return icon;   // "message", "printer" and any other name
}

void ShareViewModel::refreshTiles() { m_tiles->setTiles(deliveryOptions()); }

// Opening the QR screen is itself reported as a share, while a handoff is reported only after
// DeviceHandoff::share() succeeded. Email and text just open their entry screens; attachDelivery()
// handles what these send.
void ShareViewModel::activateTile(const QString& key) {
    const BoothSettings* s = settings();
    if (key == QLatin1String("qrCode")) {
        setIsShowingQRCode(true);
        ShareActivity::send(QStringLiteral("digital_share"), QStringLiteral("qr"), s ? s->eventServerID() : std::nullopt,
                            std::nullopt);
    } else if (key == QLatin1String("email")) {
        setIsShowingEmailEntry(true);
    } else if (key == QLatin1String("sms")) {
        setIsShowingTextEntry(true);
    } else if (key == QLatin1String("airDrop")) {
        const std::optional<CapturedMedia> media = activeMedia();
        if (!media || !DeviceHandoff::isAvailable()) return;
        // The preview image serves for a photo; a video or GIF is handed over as its file so that
        // it keeps its motion.
        DeviceHandoff::Item item = media->previewImage();
        if (const MediaKind::Video* video = media->kind().asVideo()) item = video->url;
        if (media->kind().asGif()) item = activeFileURL();
        if (DeviceHandoff::share({item}))
            ShareActivity::send(QStringLiteral("digital_share"), QStringLiteral("airdrop"),
                                s ? s->eventServerID() : std::nullopt, std::nullopt);
    } else if (key == QLatin1String("print")) {
        setIsShowingPrintCopies(true);
    }
}

void ShareViewModel::setViewSize(QSizeF size) {
    if (m_viewSize == size) return;
    m_viewSize = size;
    Q_EMIT layoutChanged();
}

// Scales by the tighter side, so the picture keeps its shape: 1600 × 1200 in a box of 400 × 600
// gives min(0.25, 0.5), hence 400 × 300. Without a picture the whole box is used, which also
// avoids dividing by zero.
QSizeF ShareViewModel::cardSize(double maxWidth, double maxHeight) const {
    const QImage image = previewImage();
    if (image.width() > 0 && image.height() > 0) {
        const double scale = std::min(maxWidth / image.width(), maxHeight / image.height());
        return {image.width() * scale, image.height() * scale};
    }
    return {maxWidth, maxHeight};
}

// Sends one copy and does not count it; the callers register each print with the session.
void ShareViewModel::printOne(const QImage& picture) {
    const Dependencies::Print print = m_dependencies.print ? m_dependencies.print : Dependencies::Print(&Dependencies::printThroughService);
    print(picture, settings(), std::nullopt, false);
}

// To be called once per showing: every call saves the photo again and, with automatic printing on
// capture, prints it again. It takes the capture itself and not the active medium, so the GIF
// switch has no influence here.
void ShareViewModel::appear() {
    // Warm the QR code generator off the GUI thread; nothing waits for it.
    (void)QtConcurrent::run(QThreadPool::globalInstance(), [] { QRCodeGenerator::warmUp(); });

    if (!m_viewModel || !m_viewModel->capturedMedia() || !m_viewModel->capturedMedia()->isPhoto()) return;
    const QImage photo = m_viewModel->capturedMedia()->kind().asPhoto()->image;
    // The job gets copies of the function and the photo, so it can finish after the model is gone.
    const Dependencies::SavePhoto save = m_dependencies.savePhoto ? m_dependencies.savePhoto : keepSharedPhoto;
    (void)QtConcurrent::run(QThreadPool::globalInstance(), [save, photo] { save(photo); });

    const BoothSettings* s = settings();
    if (s->printAutomatically() && s->autoPrintTriggerOn() == QLatin1String("capture")) {
        printOne(photo);
        // The flag is true for this automatic print and false for the copies from printPhoto().
        m_viewModel->registerPrint(true);
    }
}

// The allowance is asked before every copy because a registered print can use it up: if it ends
// after the third of five copies, three are printed.
void ShareViewModel::printPhoto(int copies) {
    const std::optional<CapturedMedia> media = activeMedia();
    if (!media || !m_viewModel) return;
    const QImage picture = media->previewImage();
    for (int copy = 0; copy < copies; ++copy) {
        if (!m_viewModel->canManuallyPrint()) break;
        printOne(picture);
        m_viewModel->registerPrint(false);
    }
}

// Resolves the medium in steps: the event's link to the server, the local media ID, then the
// server's ID for it. The first gap ends the call with a text for the guest, before anything is
// sent. The arguments are taken by value because the coroutine can outlive its caller.
QCoro::Task<std::optional<QString>> ShareViewModel::sendDelivery(QString method, QString recipient) {
    const BoothSettings* s = settings();
    const std::optional<QString> eventServerID = s ? s->eventServerID() : std::nullopt;
    const std::optional<QString> gallerySlug = s ? s->gallerySlug() : std::nullopt;
    if (!eventServerID || !gallerySlug) co_return GuestDelivery::notConnectedText();
    const std::optional<QUuid> id = activeMediaID();
    if (!id) co_return GuestDelivery::stillUploadingText();
    const std::optional<QString> mediaID = uploadQueue().serverMediaID(*id);
    if (!mediaID) co_return GuestDelivery::stillUploadingText();
    auto call = GuestDelivery::send(eventServerID, gallerySlug, *mediaID, std::move(method), std::move(recipient),
                                    m_dependencies.client);
    co_return co_await std::move(call);
}

// The model is asked anew at each send, so the medium active at that moment is sent, not the one
// shown when the entry screen was attached.
void ShareViewModel::attachDelivery(DeliveryEntryViewModel* entry, const QString& method) {
    if (!entry) return;
    QPointer<ShareViewModel> self(this);
    entry->setOnSend([self, method](QString recipient) { return shareDeliveryThrough(self, method, std::move(recipient)); });
}

std::optional<ShareViewModel::Payload> ShareViewModel::photoPayload(const QImage& photo) {
    std::optional<QByteArray> jpeg = PhotoExporter::jpegData(photo, 0.9);
    if (!jpeg) return std::nullopt;
    return Payload{std::move(*jpeg), QStringLiteral("image/jpeg"), std::nullopt};
}

// GIF and video payloads are ready without a wait, a GIF as its bytes and a video as a file URL
// with empty data. A photo is encoded on the pool, because JPEG work would hold up the GUI thread.
QCoro::Task<std::optional<ShareViewModel::Payload>> ShareViewModel::localMediaPayload() const {
    const std::optional<CapturedMedia> media = activeMedia();
    if (!media) co_return std::nullopt;
    if (const MediaKind::Gif* gif = media->kind().asGif())
        co_return Payload{gif->data, QStringLiteral("image/gif"), std::nullopt};
    if (const MediaKind::Video* video = media->kind().asVideo()) {
        // Streamed from its file when a phone asks; only its presence is checked.
        if (!video->url.isLocalFile() || !QFileInfo(video->url.toLocalFile()).isReadable()) co_return std::nullopt;
        co_return Payload{QByteArray(), QStringLiteral("video/quicktime"), video->url};
    }
    // With GIF and video dealt with above, the medium is taken to be a photo; a further kind would
    // need its own branch before this line.
    const QImage photo = media->kind().asPhoto()->image;
    auto encode = [photo] { return photoPayload(photo); };
    auto future = QtConcurrent::run(QThreadPool::globalInstance(), std::move(encode));
    co_return co_await std::move(future);
}

// ID and word are set at once, the payload follows when ready. The task is not awaited: QCoro
// starts it immediately and it runs on after its handle is dropped. The medium is fixed here, so a
// later GIF switch does not reach a QR screen already attached.
void ShareViewModel::attachQRCode(QRCodeFullScreenViewModel* qrModel) {
    if (!qrModel) return;
    qrModel->setLocalMediaID(activeMediaID());
    qrModel->setMediaWord(mediaWord());
    fillSharePayload(QPointer<QRCodeFullScreenViewModel>(qrModel), localMediaPayload());
}

// Leaving the screen is up to the session, whose stage decides what the root view shows next.
void ShareViewModel::done() {
    if (m_viewModel) m_viewModel->finishAndReturnToWelcome();
}

void ShareViewModel::reshoot() {
    if (m_viewModel) m_viewModel->retake();
}
