#pragma once

#include "Guest/LocalMediaServer.h"
#include "Model/CapturedMedia.h"

#include <QAbstractListModel>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class APIClient;
class BoothSettings;
class BoothViewModel;
class DeliveryEntryViewModel;
class QRCodeFullScreenViewModel;
class UploadQueue;
Q_MOC_INCLUDE("Booth/BoothViewModel.h")
Q_MOC_INCLUDE("Guest/DeliveryEntryViewModel.h")
Q_MOC_INCLUDE("Guest/QRCodeFullScreenViewModel.h")

namespace QCoro {
template <typename T> class Task;
}

// The share screen's row of option tiles, in their fixed order: QR code,
// Email, Text, AirDrop, Print. Roles: key ("qrCode", "email", "sms",
// "airDrop", "print"), tileIcon (the icon set's name) and tileTitle.
class ShareTileListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The share screen's model makes its tiles.")
public:
    enum Role { KeyRole = Qt::UserRole + 1, IconNameRole, TitleRole };
    struct Tile {
        QString key;
        QString icon;    // the option's own icon name ("qrcode", "envelope"…)
        QString title;
        bool operator==(const Tile&) const = default;
    };

    explicit ShareTileListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_tiles.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Tile>& tiles() const { return m_tiles; }
    // Replaces the tiles, one row at a time, when they differ.
    void setTiles(const QList<Tile>& tiles);

private:
    QList<Tile> m_tiles;
};

// What the share screen works with besides its session (tests replace them).
struct ShareViewDependencies {
    // Prints one copy of a picture through the event's print routing.
    using Print = std::function<void(const QImage& picture, BoothSettings* settings,
                                     std::optional<QString> templateID, bool inferTemplate)>;
    // Keeps a copy of a photo in the Pictures folder (called on a worker).
    using SavePhoto = std::function<void(const QImage& photo)>;
    Print print;                          // empty: the print service
    // One copy through PrintService with the event's live settings.
    static void printThroughService(const QImage& picture, BoothSettings* settings,
                                    std::optional<QString> templateID, bool inferTemplate);
    SavePhoto savePhoto;                  // empty: PhotoLibrarySaver
    UploadQueue* uploadQueue = nullptr;   // null: UploadQueue::shared()
    APIClient* client = nullptr;          // null: APIClient::shared()
};

// The last screen of a guest session: the capture large, the ways of taking
// it away as tiles, "Done" and "Reshoot". It decides everything ShareView
// shows: which capture is on show (the capture or its GIF variant), the
// texts, the tiles and their actions, the cap of the print chooser, and the
// layout measures for the view's size. The view only binds and lays out.
//
// appear() keeps a photo capture in the Pictures folder (on a worker) and,
// when the event prints automatically on capture, prints it once and counts
// the print; it also warms the QR code generator on a worker. The payload
// the local media server gives a phone is made off the GUI thread when the
// QR code opens (a JPEG at quality 0.9 for a photo, the GIF's bytes, a
// video's file streamed from disk).
//
// GUI thread. Tasks hold the model weakly: one that ends after the screen
// went does nothing more.
class ShareViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool isShowingQRCode READ isShowingQRCode WRITE setIsShowingQRCode NOTIFY flagsChanged)
    Q_PROPERTY(bool isShowingEmailEntry READ isShowingEmailEntry WRITE setIsShowingEmailEntry NOTIFY flagsChanged)
    Q_PROPERTY(bool isShowingTextEntry READ isShowingTextEntry WRITE setIsShowingTextEntry NOTIFY flagsChanged)
    Q_PROPERTY(bool isShowingPrintCopies READ isShowingPrintCopies WRITE setIsShowingPrintCopies NOTIFY flagsChanged)
    Q_PROPERTY(bool isShowingGif READ isShowingGif WRITE setIsShowingGif NOTIFY mediaChanged)
    Q_PROPERTY(bool hasActiveMedia READ hasActiveMedia NOTIFY mediaChanged)
    Q_PROPERTY(bool hasGifVariant READ hasGifVariant NOTIFY mediaChanged)
    Q_PROPERTY(QString activeKind READ activeKind NOTIFY mediaChanged)
    Q_PROPERTY(QVariant previewImage READ previewImageVariant NOTIFY mediaChanged)
    Q_PROPERTY(QUrl activeFileURL READ activeFileURL NOTIFY mediaChanged)
    // The window's blurred backdrop: the preview made small on a worker and
    // stretched back by the view (null until made, and without a capture).
    Q_PROPERTY(QVariant backdropImage READ backdropImageVariant NOTIFY backdropImageChanged)
    Q_PROPERTY(QString mediaWord READ mediaWord NOTIFY mediaChanged)
    Q_PROPERTY(QString padShareTitle READ padShareTitle NOTIFY mediaChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY mediaChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY mediaChanged)
    Q_PROPERTY(int printCopiesLimit READ printCopiesLimit NOTIFY printAllowanceChanged)
    Q_PROPERTY(ShareTileListModel* tiles READ tiles CONSTANT)
    Q_PROPERTY(QString doneLabel READ doneLabel CONSTANT)
    Q_PROPERTY(QString reshootLabel READ reshootLabel CONSTANT)
    Q_PROPERTY(QString photoLabel READ photoLabel CONSTANT)
    Q_PROPERTY(QString gifLabel READ gifLabel CONSTANT)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY layoutChanged)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY layoutChanged)
    Q_PROPERTY(double titleSize READ titleSize NOTIFY layoutChanged)
    Q_PROPERTY(double tileSpacing READ tileSpacing NOTIFY layoutChanged)
    Q_PROPERTY(double tileRowTop READ tileRowTop NOTIFY layoutChanged)
    Q_PROPERTY(double donePillWidth READ donePillWidth NOTIFY layoutChanged)
    Q_PROPERTY(double donePillTop READ donePillTop NOTIFY layoutChanged)
    Q_PROPERTY(bool largeTiles READ largeTiles NOTIFY layoutChanged)
    Q_PROPERTY(double cardMaxWidth READ cardMaxWidth NOTIFY layoutChanged)
    Q_PROPERTY(double cardMaxHeight READ cardMaxHeight NOTIFY layoutChanged)
public:
    using Dependencies = ShareViewDependencies;
    using Payload = LocalMediaServer::MediaPayload;

    explicit ShareViewModel(QObject* parent = nullptr);
    ShareViewModel(BoothViewModel* viewModel, Dependencies dependencies, QObject* parent = nullptr);
    ~ShareViewModel() override;

    BoothViewModel* viewModel() const;
    void setViewModel(BoothViewModel* viewModel);

    bool isShowingQRCode() const { return m_isShowingQRCode; }
    void setIsShowingQRCode(bool on);
    bool isShowingEmailEntry() const { return m_isShowingEmailEntry; }
    void setIsShowingEmailEntry(bool on);
    bool isShowingTextEntry() const { return m_isShowingTextEntry; }
    void setIsShowingTextEntry(bool on);
    bool isShowingPrintCopies() const { return m_isShowingPrintCopies; }
    void setIsShowingPrintCopies(bool on);
    bool isShowingGif() const { return m_isShowingGif; }
    void setIsShowingGif(bool on);

    // While the GIF is on show: the GIF variant, else the capture; otherwise
    // the capture.
    std::optional<CapturedMedia> activeMedia() const;
    // The upload-queue id of what is on show (the GIF's own, else the
    // capture's, while the GIF is on show).
    std::optional<QUuid> activeMediaID() const;
    bool hasActiveMedia() const { return activeMedia().has_value(); }
    bool hasGifVariant() const;
    bool isActiveMediaGif() const;
    bool isActiveMediaVideo() const;
    // "photo", "gif", "video" or "" (no capture), for the card's player.
    QString activeKind() const;
    QImage previewImage() const;
    QVariant previewImageVariant() const { return previewImage(); }
    const QImage& backdropImage() const { return m_backdropImage; }
    QVariant backdropImageVariant() const { return m_backdropImage; }
    // The preview shrunk so that stretching it back blurs it (about the
    // blur of radius 40 over a window).
    static QImage makeBackdrop(const QImage& preview);
    // The file the card plays: the video's own file, or the GIF written once
    // to the temporary folder; empty for a photo.
    QUrl activeFileURL() const;
    // "GIF", "video" or "photo".
    QString mediaWord() const;
    QString padShareTitle() const;
    QString subtitle() const;
    // "" for a photo, "GIF", "BOOMERANG" or "VIDEO".
    QString badgeText() const;
    int printCopiesLimit() const;

    ShareTileListModel* tiles() const { return m_tiles; }
    // The tiles the settings, the session and the capture on show call for.
    QList<ShareTileListModel::Tile> deliveryOptions() const;
    // The icon set's name for an option's icon name.
    static QString padIconName(const QString& icon);
    // A tile was pressed.
    Q_INVOKABLE void activateTile(const QString& key);

    QString doneLabel() const { return tr("Done"); }
    QString reshootLabel() const { return tr("Reshoot"); }
    QString photoLabel() const { return tr("Photo"); }
    QString gifLabel() const { return tr("GIF"); }

    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size);
    bool isLandscape() const { return m_viewSize.width() > m_viewSize.height(); }
    double titleSize() const { return isLandscape() ? 54 : 46; }
    double tileSpacing() const { return isLandscape() ? 6 : 12; }
    double tileRowTop() const { return isLandscape() ? 48 : 34; }
    double donePillWidth() const { return isLandscape() ? 300 : 340; }
    double donePillTop() const { return isLandscape() ? 52 : 38; }
    bool largeTiles() const { return !isLandscape(); }
    // The card's box beside the texts (landscape): window width − 504 − 100
    // − 120 by 0.8 × height. In portrait the view measures the free area and
    // asks cardSize() itself.
    double cardMaxWidth() const { return m_viewSize.width() - 504 - 100 - 120; }
    double cardMaxHeight() const { return m_viewSize.height() * 0.8; }
    // The card's size in a box: the preview fitted (scaled up or down), else
    // the box itself.
    Q_INVOKABLE QSizeF cardSize(double maxWidth, double maxHeight) const;

    // The screen came on: the Pictures copy, the automatic print, the warm-up.
    Q_INVOKABLE void appear();
    // Prints `copies` of what is on show while the session may print.
    Q_INVOKABLE void printPhoto(int copies);
    // The guest delivery request: nothing when sent, else the sentence.
    QCoro::Task<std::optional<QString>> sendDelivery(QString method, QString recipient);
    // Gives an entry screen's model its send: method "email" or "sms".
    Q_INVOKABLE void attachDelivery(DeliveryEntryViewModel* entry, const QString& method);
    // Gives the QR code screen's model what is on show: its upload id, the
    // media word and, once made off the GUI thread, the local payload.
    Q_INVOKABLE void attachQRCode(QRCodeFullScreenViewModel* qrModel);
    // A photo's payload: its JPEG at quality 0.9 (none when it cannot be made).
    static std::optional<Payload> photoPayload(const QImage& photo);
    // The payload of what is on show, made on a worker.
    QCoro::Task<std::optional<Payload>> localMediaPayload() const;
    Q_INVOKABLE void done();
    Q_INVOKABLE void reshoot();

signals:
    void viewModelChanged();
    void flagsChanged();
    void mediaChanged();
    void printAllowanceChanged();
    void layoutChanged();
    void backdropImageChanged();

private:
    void refreshTiles();
    void onMediaChanged();
    BoothSettings* settings() const;
    UploadQueue& uploadQueue() const;
    void printOne(const QImage& picture);

    QPointer<BoothViewModel> m_viewModel;
    Dependencies m_dependencies;
    ShareTileListModel* m_tiles;
    bool m_isShowingQRCode = false;
    bool m_isShowingEmailEntry = false;
    bool m_isShowingTextEntry = false;
    bool m_isShowingPrintCopies = false;
    bool m_isShowingGif = false;
    QSizeF m_viewSize;
    // The GIF on show written to the temporary folder for the card's player:
    // the capture's id and the file.
    mutable std::optional<std::pair<QUuid, QUrl>> m_gifFile;
    QList<QMetaObject::Connection> m_sessionConnections;
    QImage m_backdropImage;
    quint64 m_backdropGeneration = 0;
};
